#include "shell/icons/Icons.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QSvgRenderer>

#include <set>

namespace {

struct Row
{
    const char *symbol;
    const char *file; // lucide-static icons/<file>.svg, shipped in resources/icons
    // Drawn as text where the icon file is missing, so that a button showing
    // only this symbol never turns blank; the fonts scripts/setup installs
    // cover each one.
    const char16_t *glyph;
    // Two symbols may share a file and differ here: "circle" and "circle.fill" both use
    // circle.svg, but the second has its inside painted.
    bool solid = false;
};

// The one symbol table; resources/icons holds exactly the files it names.
// clang-format off
const Row rows[] = {
    {"arrow.down", "arrow-down", u"\u2193"},
    {"arrow.down.right.and.arrow.up.left", "minimize-2", u"\u2921"},
    {"arrow.right", "arrow-right", u"\u2192"},
    {"arrow.right.to.line", "arrow-right-to-line", u"\u21E5"},
    {"arrow.up", "arrow-up", u"\u2191"},
    {"arrow.up.left.and.arrow.down.right", "maximize-2", u"\u2922"},
    {"bookmark", "bookmark", u"\u2691"},
    {"calendar", "calendar", u"\u25A6"},
    {"captions.bubble", "captions", u"CC"},
    {"character.bubble", "languages", u"\u6587"},
    {"checklist", "list-checks", u"\u2611"},
    {"checkmark.circle", "circle-check", u"\u2713"},
    {"checkmark.circle.fill", "circle-check", u"\u2714"},
    {"chevron.down", "chevron-down", u"\u25BE"},
    {"circle", "circle", u"\u25CB"},
    {"circle.fill", "circle", u"\u25CF", true},
    {"doc.on.doc", "copy", u"\u2750"},
    {"doc.text", "file-text", u"\u25A4"},
    {"ellipsis", "ellipsis", u"\u2026"},
    {"exclamationmark.circle", "circle-alert", u"!"},
    {"exclamationmark.triangle", "triangle-alert", u"\u26A0"},
    {"folder", "folder", u"\u25AD"},
    {"gearshape", "settings", u"\u2699"},
    {"graduationcap", "graduation-cap", u"\u2302"},
    {"headphones", "headphones", u"\u266B"},
    {"house", "house", u"\u2302"},
    {"magnifyingglass", "search", u"\u2315"},
    {"mic", "mic", u"\u266A"},
    {"mic.badge.plus", "mic", u"\u266A+"},
    {"mic.slash", "mic-off", u"\u2298"},
    {"mic.slash.fill", "mic-off", u"\u2298"},
    {"minus.circle", "circle-minus", u"\u2296"},
    {"moon.zzz", "moon", u"\u263E"},
    {"note.text", "notepad-text", u"\u270E"},
    {"pause.fill", "pause", u"\u275A\u275A", true},
    {"person.2", "users", u"\u263A"},
    {"person.crop.circle.badge.exclamationmark", "user-round-exclamation-point", u"!"},
    {"play.fill", "play", u"\u25B6", true},
    {"plus", "plus", u"+"},
    {"record.circle", "circle-dot", u"\u25C9"},
    {"record.circle.fill", "circle-dot", u"\u25C9"},
    {"speaker.slash", "volume-off", u"\u2298"},
    {"square.and.arrow.up", "share", u"\u21EA"},
    {"square.and.pencil", "square-pen", u"\u270E"},
    {"text.justify.left", "text-align-start", u"\u2261"},
    {"trash", "trash-2", u"\u232B"},
    {"tray.and.arrow.up", "hard-drive-upload", u"\u21E7"},
    {"waveform", "audio-lines", u"\u223F"},
    {"xmark", "x", u"\u2715"},
};
// clang-format on

const QHash<QString, const Row *> &table()
{
    // Built on the first lookup and constant afterwards. C++ makes this initialisation
    // thread-safe, so a loader thread may come first. The values point into rows, which lives as
    // long as the program.
    static const QHash<QString, const Row *> byName = [] {
        QHash<QString, const Row *> h;
        for (const Row &row : rows)
            h.insert(QString::fromLatin1(row.symbol), &row);
        return h;
    }();
    return byName;
}

// In order of preference. The first two start from the program's folder, so a QCoreApplication
// must exist before Icons is first used.
QStringList searchDirectories()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    // An installed program reads its own copy first; one run from its build
    // folder finds none there and reads the source tree's.
    return {appDir + QStringLiteral("/../share/ostrel/icons"), appDir + QStringLiteral("/icons"),
            QStringLiteral(OSTREL_SOURCE_ICON_DIR)};
}

// Draws "symbol" urls: image://symbol/<name>/<rrggbb or aarrggbb>.
class SymbolProvider : public QQuickImageProvider
{
public:
    SymbolProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override
    {
        // The id is the url's part after the provider name: "xmark/80ff0000" gives the symbol
        // "xmark" and the colour "#80ff0000", whose first pair is the alpha.
        const qsizetype slash = id.lastIndexOf(QLatin1Char('/'));
        const QString symbol = id.left(slash);
        const QColor color(QLatin1Char('#') + id.mid(slash + 1));
        QFile file(Icons::instance()->path(symbol));
        QImage image;
        if (file.open(QIODevice::ReadOnly)) {
            // The files stroke in currentColor; a solid symbol fills with it too.
            QByteArray svg = file.readAll();
            // Only red, green and blue go into the SVG text, "#ff0000" in that example; the alpha
            // is applied once for the whole drawing, as the painter's opacity.
            const QByteArray paint = color.name(QColor::HexRgb).toLatin1();
            svg.replace("currentColor", paint);
            if (Icons::solid(symbol))
                svg.replace("fill=\"none\"", "fill=\"" + paint + '"');
            QSvgRenderer renderer(svg);
            // A request with one side missing, such as 24 by 0, counts as empty and gets the SVG's
            // own size.
            const QSize target = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize
                                                                                     : renderer.defaultSize();
            image = QImage(target, QImage::Format_ARGB32_Premultiplied);
            // A new QImage has uninitialised pixels, so it must be cleared before drawing.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setOpacity(color.alphaF());
            renderer.render(&painter);
        }
        if (size)
            *size = image.size();
        return image;
    }
};

const QString providerId = QStringLiteral("symbol");

} // namespace

Icons::Icons()
{
    // The canonical path has the ".." and symbolic links resolved. When no candidate is a folder,
    // m_dir stays empty and path() returns nothing for every symbol.
    for (const QString &dir : searchDirectories()) {
        if (QFileInfo(dir).isDir()) {
            m_dir = QFileInfo(dir).canonicalFilePath();
            break;
        }
    }
}

Icons *Icons::instance()
{
    static Icons *const icons = new Icons;
    return icons;
}

Icons *Icons::create(QQmlEngine *engine, QJSEngine *)
{
    // Each engine owns its own provider, while the Icons object is shared. The check keeps a
    // second call for the same engine from replacing the provider already there.
    if (engine && !engine->imageProvider(providerId))
        engine->addImageProvider(providerId, new SymbolProvider);
    Icons *icons = instance();
    // Without this the engine would own the singleton and delete it on its way out, leaving
    // instance() with a dangling pointer.
    QJSEngine::setObjectOwnership(icons, QJSEngine::CppOwnership);
    return icons;
}

QString Icons::fileName(const QString &symbol)
{
    const Row *row = table().value(symbol);
    return row ? QString::fromLatin1(row->file) + QStringLiteral(".svg") : QString();
}

QString Icons::glyph(const QString &symbol)
{
    const Row *row = table().value(symbol);
    return row ? QString::fromUtf16(row->glyph) : QString();
}

bool Icons::solid(const QString &symbol)
{
    const Row *row = table().value(symbol);
    return row && row->solid;
}

QStringList Icons::symbols()
{
    QStringList names;
    for (const Row &row : rows)
        names.append(QString::fromLatin1(row.symbol));
    return names;
}

QStringList Icons::fileNames()
{
    // The set sorts and merges: "mic" and "mic.badge.plus" both give mic.svg, which is listed
    // once.
    std::set<QString> files;
    for (const Row &row : rows)
        files.insert(QString::fromLatin1(row.file) + QStringLiteral(".svg"));
    return QStringList(files.begin(), files.end());
}

// Looks at the disk on each call, so a file that appears or vanishes, or a folder set by
// setDirectory(), counts from the next call.
QString Icons::path(const QString &symbol) const
{
    const QString file = fileName(symbol);
    if (file.isEmpty() || m_dir.isEmpty())
        return {};
    const QString full = m_dir + QLatin1Char('/') + file;
    return QFileInfo::exists(full) ? full : QString();
}

QUrl Icons::url(const QString &symbol) const
{
    const QString full = path(symbol);
    return full.isEmpty() ? QUrl() : QUrl::fromLocalFile(full);
}

QUrl Icons::tinted(const QString &symbol, const QColor &color) const
{
    if (path(symbol).isEmpty())
        return {};
    // Opaque red becomes "ff0000", red with alpha 128 "80ff0000". mid(1) drops the "#", which
    // would start a fragment in a url.
    const QString paint = color.alpha() == 255 ? color.name(QColor::HexRgb).mid(1) : color.name(QColor::HexArgb).mid(1);
    return QUrl(QStringLiteral("image://%1/%2/%3").arg(providerId, symbol, paint));
}

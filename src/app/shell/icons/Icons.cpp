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
    const char *file; // lucide-static icons/<file>.svg
    bool solid = false;
};

// The one symbol table. scripts/setup reads the file names from the rows
// between the two marker lines, so keep one row per line in this form.
// clang-format off
const Row rows[] = {
    // symbol table begin
    {"arrow.down", "arrow-down"},
    {"arrow.down.right.and.arrow.up.left", "minimize-2"},
    {"arrow.right", "arrow-right"},
    {"arrow.right.to.line", "arrow-right-to-line"},
    {"arrow.up", "arrow-up"},
    {"arrow.up.left.and.arrow.down.right", "maximize-2"},
    {"bookmark", "bookmark"},
    {"calendar", "calendar"},
    {"captions.bubble", "captions"},
    {"character.bubble", "languages"},
    {"checklist", "list-checks"},
    {"checkmark.circle", "circle-check"},
    {"checkmark.circle.fill", "circle-check"},
    {"chevron.down", "chevron-down"},
    {"circle", "circle"},
    {"circle.fill", "circle", true},
    {"doc.on.doc", "copy"},
    {"doc.text", "file-text"},
    {"ellipsis", "ellipsis"},
    {"exclamationmark.circle", "circle-alert"},
    {"exclamationmark.triangle", "triangle-alert"},
    {"folder", "folder"},
    {"gearshape", "settings"},
    {"graduationcap", "graduation-cap"},
    {"headphones", "headphones"},
    {"house", "house"},
    {"magnifyingglass", "search"},
    {"mic", "mic"},
    {"mic.badge.plus", "mic"},
    {"mic.slash", "mic-off"},
    {"mic.slash.fill", "mic-off"},
    {"minus.circle", "circle-minus"},
    {"moon.zzz", "moon"},
    {"note.text", "notepad-text"},
    {"pause.fill", "pause", true},
    {"person.2", "users"},
    {"person.crop.circle.badge.exclamationmark", "user-round-exclamation-point"},
    {"play.fill", "play", true},
    {"plus", "plus"},
    {"record.circle", "circle-dot"},
    {"record.circle.fill", "circle-dot"},
    {"speaker.slash", "volume-off"},
    {"square.and.arrow.up", "share"},
    {"square.and.pencil", "square-pen"},
    {"text.justify.left", "text-align-start"},
    {"trash", "trash-2"},
    {"tray.and.arrow.up", "hard-drive-upload"},
    {"waveform", "audio-lines"},
    {"xmark", "x"},
    // symbol table end
};
// clang-format on

const QHash<QString, const Row *> &table()
{
    static const QHash<QString, const Row *> byName = [] {
        QHash<QString, const Row *> h;
        for (const Row &row : rows)
            h.insert(QString::fromLatin1(row.symbol), &row);
        return h;
    }();
    return byName;
}

QStringList searchDirectories()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    return {QStringLiteral(OSTREL_BUILD_ICON_DIR), appDir + QStringLiteral("/../share/ostrel/icons"),
            appDir + QStringLiteral("/icons")};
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
        const qsizetype slash = id.lastIndexOf(QLatin1Char('/'));
        const QString symbol = id.left(slash);
        const QColor color(QLatin1Char('#') + id.mid(slash + 1));
        QFile file(Icons::instance()->path(symbol));
        QImage image;
        if (file.open(QIODevice::ReadOnly)) {
            // The files stroke in currentColor; a solid symbol fills with it too.
            QByteArray svg = file.readAll();
            const QByteArray paint = color.name(QColor::HexRgb).toLatin1();
            svg.replace("currentColor", paint);
            if (Icons::solid(symbol))
                svg.replace("fill=\"none\"", "fill=\"" + paint + '"');
            QSvgRenderer renderer(svg);
            const QSize target = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize
                                                                                     : renderer.defaultSize();
            image = QImage(target, QImage::Format_ARGB32_Premultiplied);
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
    if (engine && !engine->imageProvider(providerId))
        engine->addImageProvider(providerId, new SymbolProvider);
    Icons *icons = instance();
    QJSEngine::setObjectOwnership(icons, QJSEngine::CppOwnership);
    return icons;
}

QString Icons::fileName(const QString &symbol)
{
    const Row *row = table().value(symbol);
    return row ? QString::fromLatin1(row->file) + QStringLiteral(".svg") : QString();
}

bool Icons::solid(const QString &symbol)
{
    const Row *row = table().value(symbol);
    return row && row->solid;
}

QStringList Icons::fileNames()
{
    std::set<QString> files;
    for (const Row &row : rows)
        files.insert(QString::fromLatin1(row.file) + QStringLiteral(".svg"));
    return QStringList(files.begin(), files.end());
}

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
    const QString paint = color.alpha() == 255 ? color.name(QColor::HexRgb).mid(1) : color.name(QColor::HexArgb).mid(1);
    return QUrl(QStringLiteral("image://%1/%2/%3").arg(providerId, symbol, paint));
}

#include "support/app/LayoutCheck.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

namespace LayoutCheck {

namespace {

// Layouts place items on fractions of a pixel; less than this is no fault.
constexpr qreal slack = 1.0;

// Texts a binding produces when it read nothing: a JS value spelt out.
const QRegularExpression &junkWords()
{
    static const QRegularExpression re(QStringLiteral(R"(\bundefined\b|\bNaN\b|\[object Object\])"));
    return re;
}

// Ids as the server and the store write them: a UUID anywhere, or a whole text
// that is one snake_case code ("tpl_lecture", "consent_required").
const QRegularExpression &idShapes()
{
    static const QRegularExpression re(
        QStringLiteral(R"(\b[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\b|^[a-z][a-z0-9]*(_[a-z0-9]+)+$)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

enum class Kind { other, text, input, edit, rectangle, image };

Kind kindOf(const QQuickItem *item)
{
    if (item->inherits("QQuickText"))
        return Kind::text;
    if (item->inherits("QQuickTextInput"))
        return Kind::input;
    if (item->inherits("QQuickTextEdit"))
        return Kind::edit;
    if (item->inherits("QQuickRectangle"))
        return Kind::rectangle;
    if (item->inherits("QQuickImageBase"))
        return Kind::image;
    return Kind::other;
}

QString shownText(const QQuickItem *item, Kind kind)
{
    const QString text = item->property(kind == Kind::input ? "displayText" : "text").toString();
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    return text.contains(u'<') ? QString(text).remove(tags) : text;
}

// Whether the item draws anything at all: a transparent rectangle without a
// border, an empty or transparent text, an image without a picture draw nothing.
bool drawsSomething(const QQuickItem *item, Kind kind, const QString &text)
{
    if (!(item->flags() & QQuickItem::ItemHasContents) || item->width() <= 0 || item->height() <= 0)
        return false;
    switch (kind) {
    case Kind::text:
    case Kind::input:
    case Kind::edit:
        return !text.trimmed().isEmpty() && item->property("color").value<QColor>().alpha() > 0;
    case Kind::rectangle: {
        if (item->property("color").value<QColor>().alpha() > 0)
            return true;
        const QObject *border = item->property("border").value<QObject *>();
        return border && border->property("width").toReal() > 0
            && border->property("color").value<QColor>().alpha() > 0;
    }
    case Kind::image:
        return !item->property("source").toUrl().isEmpty();
    case Kind::other:
        return true;
    }
    return true;
}

QString typeName(const QObject *object)
{
    QString name = QString::fromLatin1(object->metaObject()->className());
    static const QRegularExpression suffix(QStringLiteral("_QML(TYPE)?_\\d+$"));
    name.remove(suffix);
    if (name.startsWith(u"QQuick"_qs))
        name.remove(0, 6);
    if (!object->objectName().isEmpty())
        name += u'#' + object->objectName();
    return name;
}

struct Walk
{
    QRectF window;
    QStringList rawIds;
    QStringList faults;

    void fault(const QQuickItem *item, const QString &what, const QString &text)
    {
        const QString path = pathOf(item);
        for (const Allowed &a : allowed())
            if (path.contains(a.where))
                return;
        QString shown = text.simplified();
        if (shown.size() > 80)
            shown = shown.left(79) + u'…';
        faults.append(what + u": "_qs + path + (shown.isEmpty() ? QString() : u" \""_qs + shown + u'"'));
    }

    void visit(const QQuickItem *item, const QRectF &clip)
    {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const Kind kind = kindOf(item);
        const QString text = kind == Kind::text || kind == Kind::input || kind == Kind::edit ? shownText(item, kind)
                                                                                            : QString();
        const QRectF shown = box.intersected(clip);
        if (!shown.isEmpty() && drawsSomething(item, kind, text)) {
            if (shown.left() < window.left() - slack || shown.top() < window.top() - slack
                || shown.right() > window.right() + slack || shown.bottom() > window.bottom() + slack)
                fault(item, u"outside the window"_qs, text);
            checkText(item, kind, text);
        }
        const QRectF inner = item->clip() ? clip.intersected(box) : clip;
        for (const QQuickItem *child : item->childItems())
            visit(child, inner);
    }

    void checkText(const QQuickItem *item, Kind kind, const QString &text)
    {
        if (text.isEmpty())
            return;
        const qreal content = item->property("contentWidth").toReal();
        if (kind == Kind::text && content > item->width() + slack)
            fault(item, u"text wider than its box"_qs, text);
        // A field scrolled to its cursor shows the end of its text cut mid-letter;
        // that is right only while someone types in it.
        if (kind == Kind::input && !item->hasActiveFocus() && content > item->width() + slack)
            fault(item, u"field shows its text cut"_qs, text);
        if (kind == Kind::edit && content > item->width() + slack)
            fault(item, u"text wider than its box"_qs, text);
        if (text.contains(junkWords()))
            fault(item, u"a value spelt out"_qs, text);
        else if (text.contains(idShapes()) || rawIds.contains(text.trimmed()))
            fault(item, u"a raw id"_qs, text);
    }
};

} // namespace

const QList<Allowed> &allowed()
{
    static const QList<Allowed> list{};
    return list;
}

QStringList faults(QQuickWindow *window, const QStringList &rawIds)
{
    if (!window || !window->contentItem())
        return {u"no window to check"_qs};
    Walk walk;
    walk.window = QRectF(0, 0, window->width(), window->height());
    walk.rawIds = rawIds;
    // Only clipping items cut what is tested; the window's edge is what is
    // tested against.
    const QRectF everything(-1e6, -1e6, 2e6, 2e6);
    walk.visit(window->contentItem(), everything);
    return walk.faults;
}

void verify(QQuickWindow *window, const QString &shot)
{
    const QStringList found = faults(window);
    if (!found.isEmpty())
        QTest::qFail(qPrintable(shot + u" has layout faults:\n"_qs + found.join(u'\n')), __FILE__, __LINE__);
}

QString pathOf(const QQuickItem *item)
{
    QStringList parts;
    for (const QQuickItem *i = item; i && i->parentItem(); i = i->parentItem())
        parts.prepend(typeName(i));
    constexpr int kept = 7;
    if (parts.size() > kept)
        parts = QStringList{u"…"_qs} + parts.mid(parts.size() - kept);
    return parts.join(u'/');
}

} // namespace LayoutCheck

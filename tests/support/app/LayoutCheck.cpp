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
    if (!(item->flags() & QQuickItem::ItemHasContents))
        return false;
    // A text draws past a box too small for it; anything else draws inside.
    const bool sized = item->width() > 0 && item->height() > 0;
    switch (kind) {
    case Kind::text:
    case Kind::input:
    case Kind::edit:
        return !text.trimmed().isEmpty() && item->property("color").value<QColor>().alpha() > 0;
    case Kind::rectangle: {
        if (!sized)
            return false;
        if (item->property("color").value<QColor>().alpha() > 0)
            return true;
        // The border as it stands unset (1 wide, black) is not drawn.
        const QObject *border = item->property("border").value<QObject *>();
        const qreal width = border ? border->property("width").toReal() : 0;
        const QColor colour = border ? border->property("color").value<QColor>() : QColor();
        return width > 0 && colour.alpha() > 0 && !(width == 1 && colour == QColor(Qt::black));
    }
    case Kind::image:
        return sized && !item->property("source").toUrl().isEmpty();
    case Kind::other:
        return sized;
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
        if (shown.size() > 60)
            shown = shown.left(59) + u'…';
        faults.append(what + u": "_qs + path + (shown.isEmpty() ? QString() : u" \""_qs + shown + u'"'));
    }

    // A clipping item around the one visited: what crosses its edge is cut,
    // which only a scroll area may do, along the axis it scrolls.
    struct Frame
    {
        const QQuickItem *item;
        QRectF box;
        bool scrollsAcross; // horizontally
        bool scrollsDown;   // vertically
    };

    static Frame frameOf(const QQuickItem *item, const QRectF &box)
    {
        Frame f{item, box, false, false};
        if (!item->inherits("QQuickFlickable"))
            return f;
        if (item->inherits("QQuickListView")) {
            const bool horizontal = item->property("orientation").toInt() == Qt::Horizontal;
            f.scrollsAcross = horizontal;
            f.scrollsDown = !horizontal;
            return f;
        }
        const int direction = item->property("flickableDirection").toInt();
        const bool explicitly = direction >= 1 && direction <= 3;
        f.scrollsAcross = explicitly ? (direction & 1) : item->property("contentWidth").toReal() > item->width() + slack;
        f.scrollsDown = explicitly ? (direction & 2) : item->property("contentHeight").toReal() > item->height() + slack;
        return f;
    }

    void visit(const QQuickItem *item, QList<Frame> &frames)
    {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        const Kind kind = kindOf(item);
        const bool textual = kind == Kind::text || kind == Kind::input || kind == Kind::edit;
        const QString text = textual ? shownText(item, kind) : QString();
        // Where a text is drawn: from its box's start, as far as its lines reach.
        const QSizeF size = textual ? QSizeF(std::max(item->width(), item->property("contentWidth").toReal()),
                                             std::max(item->height(), item->property("contentHeight").toReal()))
                                    : item->size();
        const QRectF box = item->mapRectToScene(QRectF(QPointF(0, 0), size));
        QRectF shown = box;
        for (const Frame &f : std::as_const(frames))
            shown = shown.intersected(f.box);
        if (!shown.isEmpty() && drawsSomething(item, kind, text)) {
            if (shown.left() < window.left() - slack || shown.top() < window.top() - slack
                || shown.right() > window.right() + slack || shown.bottom() > window.bottom() + slack)
                fault(item, u"outside the window"_qs, text);
            checkCut(item, box, frames, text);
            checkText(item, kind, text);
        }
        checkPlace(item, box);
        const bool clips = item->clip();
        if (clips)
            frames.append(frameOf(item, box));
        for (const QQuickItem *child : item->childItems())
            visit(child, frames);
        if (clips)
            frames.removeLast();
    }

    // Partly shown across the edge of a box that does not scroll that way. Each
    // box is met with what the boxes inside it leave shown: a row cut by its
    // list's edge is not cut again by the page around the list.
    void checkCut(const QQuickItem *item, const QRectF &box, const QList<Frame> &frames, const QString &text)
    {
        QRectF shown = box;
        for (qsizetype i = frames.size() - 1; i >= 0; --i) {
            const Frame &f = frames.at(i);
            const bool across = shown.left() < f.box.left() - slack || shown.right() > f.box.right() + slack;
            const bool down = shown.top() < f.box.top() - slack || shown.bottom() > f.box.bottom() + slack;
            if ((across && !f.scrollsAcross) || (down && !f.scrollsDown)) {
                fault(item, u"cut by the edge of "_qs + typeName(f.item), text);
                return;
            }
            shown = shown.intersected(f.box);
        }
    }

    // Room that shows nothing, and a list that rests inside its header: the
    // header above the rows is their start, cut only while someone scrolls.
    void checkPlace(const QQuickItem *item, const QRectF &box)
    {
        if (item->inherits("QQuickLoader") && !item->property("item").value<QObject *>() && item->height() > slack)
            fault(item, u"an empty loader keeps room"_qs, {});
        if (!item->inherits("QQuickListView") || item->property("orientation").toInt() == Qt::Horizontal)
            return;
        const auto *header = item->property("headerItem").value<QQuickItem *>();
        if (!header || !header->isVisible() || header->height() <= slack)
            return;
        const QRectF head = header->mapRectToScene(QRectF(0, 0, header->width(), header->height()));
        if (head.top() < box.top() - slack && head.bottom() > box.top() + slack)
            fault(item, u"a list rests inside its header"_qs, {});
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
    static const QList<Allowed> list{
        {u"MainArea#mainArea/Item#panel/Rectangle"_qs,
         u"the sliding panel's shape runs past the column's trailing edge, so the corners there are square"_qs},
    };
    return list;
}

QStringList faults(QQuickWindow *window, const QStringList &rawIds)
{
    if (!window || !window->contentItem())
        return {u"no window to check"_qs};
    Walk walk;
    walk.window = QRectF(0, 0, window->width(), window->height());
    walk.rawIds = rawIds;
    QList<Walk::Frame> frames;
    walk.visit(window->contentItem(), frames);
    return walk.faults;
}

void verify(QQuickWindow *window, const QString &shot)
{
    const QStringList found = faults(window);
    if (found.isEmpty())
        return;
    // Qt Test cuts long messages: every fault goes to the log.
    for (const QString &f : found)
        qInfo().noquote() << shot << f;
    QTest::qFail(qPrintable(shot + u" has %1 layout faults, the first: "_qs.arg(found.size()) + found.first()), __FILE__,
                 __LINE__);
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

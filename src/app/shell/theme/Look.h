#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ColorScheme;
class QDBusConnection;
class QJSEngine;
class QQmlEngine;

// The theme every view draws with: one small palette in a light and a dark
// variant, one type scale, the spacings and radii, and the rules of the pill
// button. Views name colours and fonts only through it, and spacings and
// corners too wherever they sit on its scales. The colours follow the
// desktop's look live (ColorScheme); the rest is fixed for the process.
//
// Main thread only.
class Look : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool dark READ dark NOTIFY lookChanged)

    Q_PROPERTY(QColor bg READ bg NOTIFY lookChanged)
    Q_PROPERTY(QColor paper READ bg NOTIFY lookChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY lookChanged)
    Q_PROPERTY(QColor sunken READ sunken NOTIFY lookChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY lookChanged)
    Q_PROPERTY(QColor text READ text NOTIFY lookChanged)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY lookChanged)
    Q_PROPERTY(QColor textTertiary READ textTertiary NOTIFY lookChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY lookChanged)
    Q_PROPERTY(QColor ink READ accent NOTIFY lookChanged)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY lookChanged)
    Q_PROPERTY(QColor danger READ danger NOTIFY lookChanged)
    Q_PROPERTY(QColor onDanger READ onDanger NOTIFY lookChanged)
    Q_PROPERTY(QColor caution READ caution NOTIFY lookChanged)
    Q_PROPERTY(QColor cautionSoft READ cautionSoft NOTIFY lookChanged)

    // Derived colours of the controls the palette names no role for.
    Q_PROPERTY(QColor popupFill READ popupFill NOTIFY lookChanged)
    Q_PROPERTY(QColor highlight READ highlight NOTIFY lookChanged)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY lookChanged)
    Q_PROPERTY(QColor veil READ veil NOTIFY lookChanged)
    Q_PROPERTY(QColor controlEdge READ controlEdge NOTIFY lookChanged)
    Q_PROPERTY(QColor readOnlyFill READ readOnlyFill NOTIFY lookChanged)
    Q_PROPERTY(QColor readOnlyText READ readOnlyText NOTIFY lookChanged)

    Q_PROPERTY(QFont display READ display CONSTANT)
    Q_PROPERTY(QFont title READ title CONSTANT)
    Q_PROPERTY(QFont heading READ heading CONSTANT)
    Q_PROPERTY(QFont subheading READ subheading CONSTANT)
    Q_PROPERTY(QFont body READ body CONSTANT)
    Q_PROPERTY(QFont reading READ reading CONSTANT)
    Q_PROPERTY(QFont callout READ callout CONSTANT)
    Q_PROPERTY(QFont caption READ caption CONSTANT)
    Q_PROPERTY(QFont captionStrong READ captionStrong CONSTANT)
    Q_PROPERTY(QFont caption2 READ caption2 CONSTANT)
    Q_PROPERTY(bool hasPretendard READ hasPretendard CONSTANT)
    Q_PROPERTY(QString family READ family CONSTANT)

    // Geometry. Gaps, paddings and margins come from one scale of spacings,
    // and corners from one of radii, each named by its logical pixels so a
    // view reads as it draws; a value off the scale is a literal on purpose.
    Q_PROPERTY(int space2 READ space2 CONSTANT)
    Q_PROPERTY(int space3 READ space3 CONSTANT)
    Q_PROPERTY(int space4 READ space4 CONSTANT)
    Q_PROPERTY(int space5 READ space5 CONSTANT)
    Q_PROPERTY(int space6 READ space6 CONSTANT)
    Q_PROPERTY(int space7 READ space7 CONSTANT)
    Q_PROPERTY(int space8 READ space8 CONSTANT)
    Q_PROPERTY(int space9 READ space9 CONSTANT)
    Q_PROPERTY(int space10 READ space10 CONSTANT)
    Q_PROPERTY(int space12 READ space12 CONSTANT)
    Q_PROPERTY(int space14 READ space14 CONSTANT)
    Q_PROPERTY(int space16 READ space16 CONSTANT)
    Q_PROPERTY(int space18 READ space18 CONSTANT)
    Q_PROPERTY(int space20 READ space20 CONSTANT)
    Q_PROPERTY(int space24 READ space24 CONSTANT)
    Q_PROPERTY(int radius4 READ radius4 CONSTANT)
    Q_PROPERTY(int radius5 READ radius5 CONSTANT)
    Q_PROPERTY(int radius6 READ radius6 CONSTANT)
    Q_PROPERTY(int radius10 READ radius10 CONSTANT)
    Q_PROPERTY(int radius12 READ radius12 CONSTANT)
    Q_PROPERTY(int radius14 READ radius14 CONSTANT)
    // The page of reading text (live script, document, topics, transcript):
    // at most readingWidth wide, margins included, with pageMargin each side.
    Q_PROPERTY(int readingWidth READ readingWidth CONSTANT)
    Q_PROPERTY(int pageMargin READ pageMargin CONSTANT)
    Q_PROPERTY(int readingColumn READ readingColumn CONSTANT)
    // The narrower page of a note's memo and questions.
    Q_PROPERTY(int toolPageWidth READ toolPageWidth CONSTANT)

public:
    enum class Role {
        bg, surface, sunken, outline, text, textSecondary, textTertiary,
        accent, onAccent, danger, onDanger, caution, cautionSoft
    };
    Q_ENUM(Role)

    enum PillKind { Filled, Outline, Quiet };
    Q_ENUM(PillKind)

    // A theme on the given bus (tests pass a private one); a disconnected bus
    // leaves the look to the palette.
    explicit Look(const QDBusConnection &bus, QObject *parent = nullptr);
    ~Look() override;

    // The process's theme on the session bus, made on first use, never freed.
    static Look *instance();
    // The QML singleton: instance() (C++ ownership).
    static Look *create(QQmlEngine *, QJSEngine *);

    bool dark() const;
    // Pins the look (screenshots, tests); none follows the desktop again.
    void forceDark(std::optional<bool> dark);

    // The two sRGB values of a role.
    static QRgb darkValue(Role role);
    static QRgb lightValue(Role role);
    QColor color(Role role) const;

    QColor bg() const { return color(Role::bg); }
    QColor surface() const { return color(Role::surface); }
    QColor sunken() const { return color(Role::sunken); }
    QColor outline() const { return color(Role::outline); }
    QColor text() const { return color(Role::text); }
    QColor textSecondary() const { return color(Role::textSecondary); }
    QColor textTertiary() const { return color(Role::textTertiary); }
    QColor accent() const { return color(Role::accent); }
    QColor onAccent() const { return color(Role::onAccent); }
    QColor danger() const { return color(Role::danger); }
    QColor onDanger() const { return color(Role::onDanger); }
    QColor caution() const { return color(Role::caution); }
    QColor cautionSoft() const { return color(Role::cautionSoft); }

    // Menus, drop-downs and hover help: raised over the window in the dark
    // look, white in the light one.
    QColor popupFill() const { return m_dark ? surface() : bg(); }
    // The row under the pointer or the keyboard in a menu or drop-down, and
    // the picked row of a list.
    QColor highlight() const { return m_dark ? outline() : sunken(); }
    // The soft shadow under popups.
    QColor shadow() const;
    // The dim laid over the window behind a modal sheet or alert: always
    // darker, never lighter, than what it covers.
    QColor veil() const;
    // The edge of an unticked check box and of a switched-off switch, which
    // must stand out from the card they sit on.
    QColor controlEdge() const { return textTertiary(); }
    // A field that shows a value it does not let the user change.
    QColor readOnlyFill() const { return sunken(); }
    QColor readOnlyText() const { return textSecondary(); }

    // The contrast ratio of two opaque colours (1 to 21, by relative luminance).
    static qreal contrast(const QColor &a, const QColor &b);
    // `top` (with its alpha) laid over the opaque `bottom`.
    static QColor over(const QColor &top, const QColor &bottom);

    // The one face of the interface at a fixed size (logical pixels, the
    // macOS point) and weight.
    Q_INVOKABLE QFont font(qreal size, int weight) const;
    QFont display() const { return font(26, QFont::ExtraBold); }
    QFont title() const { return font(17, QFont::Bold); }
    QFont heading() const { return font(16, QFont::Bold); }
    QFont subheading() const { return font(13, QFont::Bold); }
    QFont body() const { return font(13, QFont::Normal); }
    QFont reading() const { return font(14, QFont::Normal); }
    QFont callout() const { return font(12, QFont::Normal); }
    QFont caption() const { return font(11, QFont::Medium); }
    QFont captionStrong() const { return font(11, QFont::Bold); }
    QFont caption2() const { return font(10, QFont::Medium); }
    bool hasPretendard() const;
    QString family() const;

    static constexpr int space2() { return 2; }
    static constexpr int space3() { return 3; }
    static constexpr int space4() { return 4; }
    static constexpr int space5() { return 5; }
    static constexpr int space6() { return 6; }
    static constexpr int space7() { return 7; }
    static constexpr int space8() { return 8; }
    static constexpr int space9() { return 9; }
    static constexpr int space10() { return 10; }
    static constexpr int space12() { return 12; }
    static constexpr int space14() { return 14; }
    static constexpr int space16() { return 16; }
    static constexpr int space18() { return 18; }
    static constexpr int space20() { return 20; }
    static constexpr int space24() { return 24; }
    static constexpr int radius4() { return 4; }
    static constexpr int radius5() { return 5; }
    static constexpr int radius6() { return 6; }
    static constexpr int radius10() { return 10; }
    static constexpr int radius12() { return 12; }
    static constexpr int radius14() { return 14; }
    static constexpr int readingWidth() { return 940; }
    static constexpr int pageMargin() { return 40; }
    // The widest column of reading text: the page less its two margins.
    static constexpr int readingColumn() { return readingWidth() - 2 * pageMargin(); }
    // The column of reading text on a page `width` wide (narrower pages keep
    // their margins).
    Q_INVOKABLE static qreal readingColumnIn(qreal width);
    static constexpr int toolPageWidth() { return 760; }

    // A font for text written in `language` (a language code, such as a
    // translation's): the theme's face where it draws the whole script, else a
    // face that does, sized and weighted to sit beside the theme's Korean and
    // English rather than a per-glyph fallback.
    Q_INVOKABLE QFont textFont(const QString &language, qreal size, int weight) const;
    static QFont textFontOf(const QString &face, const QString &language, qreal size, int weight);
    // Digits of equal width (durations, clocks) in a face of the same look,
    // with a plain zero: the theme's face when its digits already line up.
    Q_INVOKABLE QFont digits(qreal size, int weight) const;
    static QFont digitsOf(const QString &face, qreal size, int weight);

    // Pill buttons. Disabled wins over destructive; `tone` (invalid for none)
    // colours only an enabled, non-destructive quiet pill.
    Q_INVOKABLE QColor pillText(int kind, bool enabled, bool destructive, const QColor &tone = QColor()) const;
    // Transparent where the pill has no fill (quiet).
    Q_INVOKABLE QColor pillFill(int kind, bool enabled, bool destructive) const;
    // Transparent where the pill has no border (filled, quiet).
    Q_INVOKABLE QColor pillBorder(int kind) const;
    Q_INVOKABLE static qreal pillMinHeight(int kind, bool small);
    Q_INVOKABLE static qreal pillPadding(int kind, bool small);
    Q_INVOKABLE QFont pillFont(bool small) const;
    static constexpr qreal pressedOpacity = 0.6;
    Q_PROPERTY(qreal pillPressedOpacity READ pillPressedOpacity CONSTANT)
    qreal pillPressedOpacity() const { return pressedOpacity; }

Q_SIGNALS:
    void lookChanged();

private:
    void schemeChanged();

    ColorScheme *m_scheme;
    std::optional<bool> m_forced;
    bool m_dark = false;
};

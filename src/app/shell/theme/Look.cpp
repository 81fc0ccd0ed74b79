/*
 * Turns the dark flag, a role, a size or a language into the colours and fonts that views draw
 * with. The flag follows ColorScheme unless a forced value overrides it, and a flip emits
 * lookChanged so that bound colours are read again. Colours are looked up at each call, while the
 * font family is chosen once and kept. Fonts are built by faceFont(); the text and digit variants
 * first test whether the given face will do before turning to a Noto CJK one. The pill methods
 * choose among these same colours and fonts by kind and state.
 */
#include "shell/theme/Look.h"

#include "shell/theme/ColorScheme.h"

#include <QDBusConnection>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJSEngine>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// One role's colour in both looks, as 0xRRGGBB. The table is indexed by the enumerator's number,
// so a new role needs its row at the same position.
struct Pair
{
    QRgb dark;
    QRgb light;
};

// Indexed by Look::Role.
constexpr std::array<Pair, 13> palette{{
    {0x0D0D0E, 0xFFFFFF}, // bg
    {0x19191B, 0xF6F6F7}, // surface
    {0x232326, 0xECECEE}, // sunken
    {0x2C2C30, 0xE7E7EA}, // outline
    {0xF2F2F3, 0x111113}, // text
    {0xB9B9BF, 0x3F3F44}, // textSecondary
    {0x7E7E86, 0x85858C}, // textTertiary
    {0xF2F2F3, 0x1F1F21}, // accent
    {0x111113, 0xFFFFFF}, // onAccent
    {0xF2B8B5, 0xD23B30}, // danger
    {0x111113, 0xFFFFFF}, // onDanger
    {0xF0C36A, 0x9A5B00}, // caution
    {0x3A2E14, 0xFDF1D7}, // cautionSoft
}};

const QString pretendard = QStringLiteral("Pretendard");
const QString notoCjk = QStringLiteral("Noto Sans CJK KR");

// Decided once: the fonts are registered before the first view is built.
const QString &faceFamily()
{
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        if (families.contains(pretendard))
            return pretendard;
        if (families.contains(notoCjk))
            return notoCjk;
        return QGuiApplication::font().family();
    }();
    return family;
}

// Scripts the theme's face may lack, by the language written in them: the Noto
// CJK face whose glyph forms that language uses.
QString cjkFaceFor(const QString &language)
{
    // "zh-Hant-TW" splits into "zh" and "hant-tw" and gets the TC face; plain "zh" or "zh-CN" gets
    // SC. An empty result, as for Korean or English, means the theme's face is kept.
    const QString base = language.section(QLatin1Char('-'), 0, 0).toLower();
    if (base == u"ja")
        return QStringLiteral("Noto Sans CJK JP");
    if (base == u"zh") {
        const QString rest = language.section(QLatin1Char('-'), 1).toLower();
        const bool traditional = rest.contains(u"hant") || rest.contains(u"tw") || rest.contains(u"hk");
        return traditional ? QStringLiteral("Noto Sans CJK TC") : QStringLiteral("Noto Sans CJK SC");
    }
    return {};
}

// The height of the ink of a Hangul syllable: the measure on which Korean,
// Japanese and Chinese glyphs of two faces are matched.
qreal hangulInk(const QString &family, int weight)
{
    // Only the ratio of two such heights is used, so the size is arbitrary but must be the same
    // for both; a large one keeps rounding small.
    QFont font(family);
    font.setPixelSize(100);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return QFontMetricsF(font).tightBoundingRect(QStringLiteral("한")).height();
}

// The weight of `family` nearest to `weight`, the lighter on a tie: a family
// with few weights installed would otherwise be drawn a step heavier.
int nearestWeight(const QString &family, int weight)
{
    // With 400 and 700 installed, a request for 600 gives 700, and one for 550 is a tie that gives
    // 400. Italic styles are skipped, and with no upright style the request is returned unchanged.
    int best = -1;
    for (const QString &style : QFontDatabase::styles(family)) {
        if (QFontDatabase::italic(family, style))
            continue;
        const int w = QFontDatabase::weight(family, style);
        if (best < 0 || std::abs(w - weight) < std::abs(best - weight)
            || (std::abs(w - weight) == std::abs(best - weight) && w < best))
            best = w;
    }
    return best < 0 ? weight : best;
}

bool digitsLineUp(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        // Advances are fractional, so they are compared with a tolerance.
        if (!qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(digit)), zero))
            return false;
    }
    return true;
}

QFont faceFont(const QString &family, qreal size, int weight)
{
    QFont font(family);
    // Sizes are logical pixels; Qt only takes whole ones, so 11.5 draws at 12.
    font.setPixelSize(qRound(size));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// Relative luminance of an sRGB colour.
qreal luminance(const QColor &color)
{
    // Undoes the sRGB transfer curve, since the weights below apply to linear light. They add up
    // to 1, so white gives 1 and black 0.
    const auto channel = [](qreal c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

} // namespace

Look::Look(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_scheme(new ColorScheme(bus, this))
    , m_dark(m_scheme->dark())
{
    connect(m_scheme, &ColorScheme::darkChanged, this, &Look::schemeChanged);
}

Look::~Look() = default;

Look *Look::instance()
{
    // Without a parent and held by a plain pointer, so no destructor runs at exit.
    static Look *const look = new Look(QDBusConnection::sessionBus());
    return look;
}

Look *Look::create(QQmlEngine *, QJSEngine *)
{
    Look *look = instance();
    // The instance is shared beyond the engine that asks for it, so the engine must not delete it.
    QJSEngine::setObjectOwnership(look, QJSEngine::CppOwnership);
    return look;
}

bool Look::dark() const
{
    return m_dark;
}

void Look::forceDark(std::optional<bool> dark)
{
    // Stored before the look is worked out again, so a pin or its release takes effect at once.
    m_forced = dark;
    schemeChanged();
}

void Look::schemeChanged()
{
    // The scheme keeps tracking the desktop under a pin, so releasing it takes up the current
    // state, and signals only if that differs from the pinned look.
    const bool dark = m_forced.value_or(m_scheme->dark());
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT lookChanged();
}

QRgb Look::darkValue(Role role)
{
    return palette.at(static_cast<size_t>(role)).dark;
}

QRgb Look::lightValue(Role role)
{
    return palette.at(static_cast<size_t>(role)).light;
}

QColor Look::color(Role role) const
{
    return QColor::fromRgb(m_dark ? darkValue(role) : lightValue(role));
}

QColor Look::shadow() const
{
    // Alpha is out of 255: about 55% in the dark look and 14% in the light one, as a faint black
    // hardly shows on dark colours.
    return QColor(0, 0, 0, m_dark ? 140 : 36);
}

QColor Look::veil() const
{
    return QColor(0, 0, 0, m_dark ? 150 : 72);
}

qreal Look::contrast(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    // The 0.05 keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21. Taking
    // the larger on top makes the order of the arguments irrelevant.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Look::over(const QColor &top, const QColor &bottom)
{
    // Each channel is a weighted mean and the result is opaque: the light veil, black at alpha 72,
    // over white gives 255 - 72 = 183 per channel.
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

QFont Look::font(qreal size, int weight) const
{
    return faceFont(faceFamily(), size, weight);
}

QFont Look::textFont(const QString &language, qreal size, int weight) const
{
    return textFontOf(faceFamily(), language, size, weight);
}

QFont Look::textFontOf(const QString &face, const QString &language, qreal size, int weight)
{
    const QString cjk = cjkFaceFor(language);
    // An uninstalled face must not be requested by name, since Qt would silently put another in
    // its place and the scaling below would measure that one.
    if (cjk.isEmpty() || !QFontDatabase::families().contains(cjk))
        return faceFont(face, size, weight);
    // The whole text in the one face that has every glyph of it, at the size
    // at which its Hangul is as tall as the theme face's.
    const int cjkWeight = nearestWeight(cjk, weight);
    const qreal cjkInk = hangulInk(cjk, cjkWeight);
    // If the theme's syllable is 90 high and the CJK one 100, the scale is 0.9 and a size of 20
    // becomes 18. The weights measured are the ones drawn, as weight can alter the ink. An empty
    // measurement leaves the size alone.
    const qreal scale = cjkInk > 0 ? hangulInk(face, weight) / cjkInk : 1.0;
    return faceFont(cjk, size * scale, cjkWeight);
}

QFont Look::digits(qreal size, int weight) const
{
    return digitsOf(faceFamily(), size, weight);
}

QFont Look::digitsOf(const QString &face, qreal size, int weight)
{
    const QFont font = faceFont(face, size, weight);
    // Without the Noto face the given one is kept, even if its digits differ in width.
    if (digitsLineUp(font) || !QFontDatabase::families().contains(notoCjk))
        return font;
    return faceFont(notoCjk, size, nearestWeight(notoCjk, weight));
}

bool Look::hasPretendard() const
{
    return faceFamily() == pretendard;
}

QString Look::family() const
{
    return faceFamily();
}

QColor Look::pillText(int kind, bool enabled, bool destructive, const QColor &tone) const
{
    // Tested first, so a disabled pill shows neither the danger colour nor its tone.
    if (!enabled)
        return textTertiary();
    switch (kind) {
    case Filled:
        return destructive ? onDanger() : onAccent();
    case Outline:
        return destructive ? danger() : text();
    // Quiet, and any number outside the enum, since kind arrives as a plain int.
    default:
        if (destructive)
            return danger();
        return tone.isValid() ? tone : textSecondary();
    }
}

QColor Look::pillFill(int kind, bool enabled, bool destructive) const
{
    switch (kind) {
    // The sunken fill goes with the tertiary text that pillText() gives a disabled pill.
    case Filled:
        if (!enabled)
            return sunken();
        return destructive ? danger() : accent();
    case Outline:
        // An outline pill keeps this fill in each state; being disabled or destructive shows in
        // its text alone.
        return bg();
    default:
        return Qt::transparent;
    }
}

QColor Look::pillBorder(int kind) const
{
    return kind == Outline ? outline() : QColor(Qt::transparent);
}

qreal Look::pillMinHeight(int kind, bool small)
{
    // A quiet pill has neither fill nor border, so it takes no room beyond its content.
    if (kind == Quiet)
        return 0;
    return small ? 22 : 28;
}

qreal Look::pillPadding(int kind, bool small)
{
    if (kind == Quiet)
        return 0;
    return small ? 10 : 14;
}

QFont Look::pillFont(bool small) const
{
    // The small size is rounded to 12 whole pixels when the font is built.
    return font(small ? 11.5 : 13, QFont::DemiBold);
}

qreal Look::readingColumnIn(qreal width)
{
    // The cap applies before the margins come off: a page 1200 wide gives 940 - 80 = 860, and one
    // 600 wide gives 520.
    return std::min(width, qreal(readingWidth())) - 2 * pageMargin();
}

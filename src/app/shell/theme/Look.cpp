#include "shell/theme/Look.h"

#include "shell/theme/ColorScheme.h"

#include <QDBusConnection>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJSEngine>

#include <array>

namespace {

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
    static Look *const look = new Look(QDBusConnection::sessionBus());
    return look;
}

Look *Look::create(QQmlEngine *, QJSEngine *)
{
    Look *look = instance();
    QJSEngine::setObjectOwnership(look, QJSEngine::CppOwnership);
    return look;
}

bool Look::dark() const
{
    return m_dark;
}

void Look::forceDark(std::optional<bool> dark)
{
    m_forced = dark;
    schemeChanged();
}

void Look::schemeChanged()
{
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

QFont Look::font(qreal size, int weight) const
{
    QFont font(faceFamily());
    // Sizes are logical pixels; Qt only takes whole ones, so 11.5 draws at 12.
    font.setPixelSize(qRound(size));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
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
    if (!enabled)
        return textTertiary();
    switch (kind) {
    case Filled:
        return destructive ? onDanger() : onAccent();
    case Outline:
        return destructive ? danger() : text();
    default:
        if (destructive)
            return danger();
        return tone.isValid() ? tone : textSecondary();
    }
}

QColor Look::pillFill(int kind, bool enabled, bool destructive) const
{
    switch (kind) {
    case Filled:
        if (!enabled)
            return sunken();
        return destructive ? danger() : accent();
    case Outline:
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
    return font(small ? 11.5 : 13, QFont::DemiBold);
}

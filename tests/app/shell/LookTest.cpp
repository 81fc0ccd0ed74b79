#include "FakePortal.h"
#include "shell/theme/Look.h"
#include "support/TestRegistry.h"
#include "support/audio/FakeLogind.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr int noPortal = -1;

QPalette paletteOf(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(0x202020) : QColor(0xf0f0f0));
    palette.setColor(QPalette::WindowText, dark ? QColor(0xf0f0f0) : QColor(0x202020));
    return palette;
}

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");

} // namespace

// The theme's light or dark look from the desktop portal (or the palette),
// against a private bus with a stand-in portal.
class LookTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivateBus> m_bus;
    QPalette m_savedPalette;

private Q_SLOTS:
    void init()
    {
        m_savedPalette = QGuiApplication::palette();
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY2(m_bus->isRunning(), "dbus-daemon could not be started (scripts/setup installs it)");
    }

    void cleanup()
    {
        m_bus.reset();
        QGuiApplication::setPalette(m_savedPalette);
    }

    void lookAtStart_data()
    {
        QTest::addColumn<int>("portal");
        QTest::addColumn<bool>("readOneKnown");
        QTest::addColumn<bool>("paletteDark");
        QTest::addColumn<bool>("dark");
        QTest::newRow("portal dark beats a light palette") << 1 << true << false << true;
        QTest::newRow("portal light beats a dark palette") << 2 << true << true << false;
        QTest::newRow("no preference, light palette") << 0 << true << false << false;
        QTest::newRow("no preference, dark palette") << 0 << true << true << true;
        QTest::newRow("unknown value counts as none") << 7 << true << true << true;
        QTest::newRow("older portal with only Read") << 1 << false << false << true;
        QTest::newRow("no portal, light palette") << noPortal << true << false << false;
        QTest::newRow("no portal, dark palette") << noPortal << true << true << true;
    }

    void lookAtStart()
    {
        QFETCH(int, portal);
        QFETCH(bool, readOneKnown);
        QFETCH(bool, paletteDark);
        QFETCH(bool, dark);
        QGuiApplication::setPalette(paletteOf(paletteDark));
        std::unique_ptr<FakePortal> fake;
        if (portal != noPortal) {
            fake = std::make_unique<FakePortal>(m_bus->connect(u"portal"_qs), uint(portal), readOneKnown);
            QVERIFY(fake->registered());
        }
        Look look(m_bus->connect(u"client"_qs));
        // A running portal is read before the first frame: no later switch.
        QCOMPARE(look.dark(), dark);
        QCOMPARE(look.text(), QColor(dark ? 0xF2F2F3 : 0x111113));
        QCOMPARE(look.bg(), QColor(dark ? 0x0D0D0E : 0xFFFFFF));
    }

    void noBusFollowsThePalette()
    {
        QGuiApplication::setPalette(paletteOf(true));
        Look look(QDBusConnection(u"never-connected"_qs));
        QVERIFY(look.dark());
    }

    // A portal that starts after the theme (activation) still gets its say.
    void portalStartingLaterIsHeard()
    {
        QGuiApplication::setPalette(paletteOf(false));
        Look look(m_bus->connect(u"client"_qs));
        QVERIFY(!look.dark());
        FakePortal fake(m_bus->connect(u"portal"_qs), 2);
        fake.announce(appearance, colorScheme, 1);
        QTRY_VERIFY(look.dark());
    }

    void changeSignalSwitchesLive()
    {
        QGuiApplication::setPalette(paletteOf(false));
        FakePortal fake(m_bus->connect(u"portal"_qs), 2);
        Look look(m_bus->connect(u"client"_qs));
        QVERIFY(!look.dark());
        QSignalSpy changed(&look, &Look::lookChanged);

        // Other settings are not the look; signals arrive in order, so the
        // last one shows that the others were seen.
        fake.announce(QStringLiteral("org.gnome.desktop.interface"), colorScheme, 1);
        fake.announce(appearance, QStringLiteral("contrast"), 1);
        fake.announce(appearance, colorScheme, 2);
        fake.announce(appearance, colorScheme, 1);
        QTRY_VERIFY(look.dark());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(look.surface(), QColor(0x19191B));

        // "No preference" hands the look back to the palette, which is followed too.
        fake.announce(appearance, colorScheme, 0);
        QTRY_VERIFY(!look.dark());
        QGuiApplication::setPalette(paletteOf(true));
        QTRY_VERIFY(look.dark());
    }

    void forcedLookWins()
    {
        QGuiApplication::setPalette(paletteOf(false));
        FakePortal fake(m_bus->connect(u"portal"_qs), 2);
        const QDBusConnection client = m_bus->connect(u"client"_qs);
        Look look(client);
        Look witness(client); // same connection: sees the signals in the same turn
        look.forceDark(true);
        QVERIFY(look.dark());
        QSignalSpy seen(&witness, &Look::lookChanged);
        fake.announce(appearance, colorScheme, 1);
        fake.announce(appearance, colorScheme, 2);
        QTRY_COMPARE(seen.size(), 2);
        QVERIFY(look.dark());
        look.forceDark(std::nullopt);
        QVERIFY(!look.dark());
    }

    void aliasesAndFonts()
    {
        Look look(QDBusConnection(u"never-connected"_qs));
        for (const bool dark : {false, true}) {
            look.forceDark(dark);
            QCOMPARE(look.property("ink").value<QColor>(), look.accent());
            QCOMPARE(look.property("paper").value<QColor>(), look.bg());
        }
        QCOMPARE(look.display().pixelSize(), 26);
        QCOMPARE(look.display().weight(), QFont::ExtraBold);
        QCOMPARE(look.captionStrong().weight(), QFont::Bold);
        QCOMPARE(look.caption2().pixelSize(), 10);
        QCOMPARE(look.display().family(), look.body().family());
    }

    void pillColours_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<QColor>("tone");
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("fill"); // -1: none
        const QColor none;
        const QColor tone(0x336699);
        using R = Look::Role;
        auto r = [](R role) { return int(role); };
        QTest::newRow("filled") << int(Look::Filled) << true << false << none << r(R::onAccent) << r(R::accent);
        QTest::newRow("filled destructive") << int(Look::Filled) << true << true << none << r(R::onDanger) << r(R::danger);
        QTest::newRow("filled disabled destructive: disabled wins")
            << int(Look::Filled) << false << true << none << r(R::textTertiary) << r(R::sunken);
        QTest::newRow("outline") << int(Look::Outline) << true << false << none << r(R::text) << r(R::bg);
        QTest::newRow("outline destructive") << int(Look::Outline) << true << true << none << r(R::danger) << r(R::bg);
        QTest::newRow("outline disabled keeps its fill") << int(Look::Outline) << false << false << none
                                                         << r(R::textTertiary) << r(R::bg);
        QTest::newRow("quiet") << int(Look::Quiet) << true << false << none << r(R::textSecondary) << -1;
        QTest::newRow("quiet toned") << int(Look::Quiet) << true << false << tone << -2 << -1;
        QTest::newRow("quiet toned disabled") << int(Look::Quiet) << false << false << tone << r(R::textTertiary) << -1;
        QTest::newRow("quiet toned destructive") << int(Look::Quiet) << true << true << tone << r(R::danger) << -1;
    }

    void pillColours()
    {
        QFETCH(int, kind);
        QFETCH(bool, enabled);
        QFETCH(bool, destructive);
        QFETCH(QColor, tone);
        QFETCH(int, text);
        QFETCH(int, fill);
        Look look(QDBusConnection(u"never-connected"_qs));
        for (const bool dark : {false, true}) {
            look.forceDark(dark);
            const QColor expectedText = text == -2 ? tone : look.color(Look::Role(text));
            QCOMPARE(look.pillText(kind, enabled, destructive, tone), expectedText);
            const QColor expectedFill = fill < 0 ? QColor(Qt::transparent) : look.color(Look::Role(fill));
            QCOMPARE(look.pillFill(kind, enabled, destructive), expectedFill);
        }
        QCOMPARE(look.pillBorder(kind).alpha() > 0, kind == Look::Outline);
    }

    void pillSizes()
    {
        QCOMPARE(Look::pillMinHeight(Look::Filled, true), 22.0);
        QCOMPARE(Look::pillPadding(Look::Outline, true), 10.0);
        QCOMPARE(Look::pillMinHeight(Look::Outline, false), 28.0);
        QCOMPARE(Look::pillPadding(Look::Filled, false), 14.0);
        QCOMPARE(Look::pillMinHeight(Look::Quiet, false), 0.0);
        QCOMPARE(Look::pillPadding(Look::Quiet, true), 0.0);
    }
};

OSTREL_TEST(LookTest)
#include "LookTest.moc"

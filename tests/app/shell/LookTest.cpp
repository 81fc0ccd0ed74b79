/*
 * Checks where the look comes from and what it then hands out. The first tests play a portal and a
 * client over a private message bus and follow how a forced look, the portal's value and the
 * application palette outrank one another, at start and while running. The later ones need no
 * portal: they build a Look on a connection that was never opened, force each look in turn and
 * hold colours, sizes and fonts to tables. A fresh bus is started for every test and row all the
 * same, and the palette, which belongs to the whole application, is saved and put back around
 * each.
 */
#include "FakePortal.h"
#include "shell/theme/Look.h"
#include "support/TestRegistry.h"
#include "support/audio/FakeLogind.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QPainterPath>
#include <QPalette>
#include <QRawFont>
#include <QTextLayout>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Negative, so it can't be mistaken for a value a portal could hold, which is unsigned.
constexpr int noPortal = -1;

// The dark palette is the light one with the window and text colours exchanged; every other colour
// role keeps its default.
QPalette paletteOf(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(0x202020) : QColor(0xf0f0f0));
    palette.setColor(QPalette::WindowText, dark ? QColor(0xf0f0f0) : QColor(0x202020));
    return palette;
}

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString notoKr = QStringLiteral("Noto Sans CJK KR");

// The faces the theme draws with: the shipped Pretendard when the build has
// it, and the Noto CJK face it falls back to.
QStringList themeFaces()
{
    // The families are asked for only after the files are added, so a shipped face counts without
    // being installed on the system. The result may be empty, and the data functions that call
    // this then skip their test.
    const QDir dir(QStringLiteral(OSTREL_SOURCE_FONT_DIR));
    for (const QString &file : dir.entryList({QStringLiteral("Pretendard-*.otf")}, QDir::Files))
        QFontDatabase::addApplicationFont(dir.filePath(file));
    QStringList faces;
    for (const QString &face : {QStringLiteral("Pretendard"), notoKr}) {
        if (QFontDatabase::families().contains(face))
            faces << face;
    }
    return faces;
}

// The families and heaviest weight the glyphs of `text` are drawn with in `font`.
struct Drawn
{
    // More than one entry means that some glyphs were missing in the asked-for face and came from
    // another.
    QStringList families;
    int weight = 0;
};

// A QFont holds only what was asked for. Laying the text out and reading its glyph runs gives the
// faces that were really picked, which is where a fallback shows.
Drawn drawn(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Drawn d;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        if (!d.families.contains(raw.familyName()))
            d.families << raw.familyName();
        d.weight = std::max(d.weight, raw.weight());
    }
    return d;
}

// From the outlines, unhinted: hinting rounds small glyphs to whole pixels.
qreal inkHeight(const QString &text, const QFont &font)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path.boundingRect().height();
}
const QString colorScheme = QStringLiteral("color-scheme");

} // namespace

// The theme's light or dark look from the desktop portal (or the palette),
// against a private bus with a stand-in portal.
class LookTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivateBus> m_bus;
    // setPalette() changes the palette of the whole application, so the one found at the start has
    // to be kept somewhere that survives a failed test.
    QPalette m_savedPalette;

private Q_SLOTS:
    void init()
    {
        m_savedPalette = QGuiApplication::palette();
        // A new bus for each run, so no portal or signal from an earlier row can reach the Look
        // under test.
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY2(m_bus->isRunning(), "dbus-daemon could not be started (scripts/setup installs it)");
    }

    void cleanup()
    {
        // By now the test function has returned and its Look and FakePortal are gone, so the bus
        // is stopped after the objects that used it.
        m_bus.reset();
        QGuiApplication::setPalette(m_savedPalette);
    }

    // The portal column is the value served: 1 is dark, 2 is light, and 0 as well as the undefined
    // 7 leave the choice to the palette. In the rows where the portal decides against the palette,
    // the two disagree, so reading the wrong source gives the wrong answer.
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
        // Declared outside the condition so that the portal, when there is one, stays alive until
        // the Look has been checked.
        std::unique_ptr<FakePortal> fake;
        if (portal != noPortal) {
            // Has to be registered before the Look is built, as the value is expected right after
            // construction. Portal and client have separate connections, so the request really
            // crosses the bus.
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
        // Naming a connection that was never opened gives a disconnected one and no error. Look
        // has to cope with that by using the palette; later tests use the same trick to get a Look
        // that no desktop setting can disturb.
        QGuiApplication::setPalette(paletteOf(true));
        Look look(QDBusConnection(u"never-connected"_qs));
        QVERIFY(look.dark());
    }

    // A portal that starts after the theme (activation) still gets its say.
    void portalStartingLaterIsHeard()
    {
        QGuiApplication::setPalette(paletteOf(false));
        Look look(m_bus->connect(u"client"_qs));
        // Both the palette and the portal's first value, 2, stand for light, so only the announced
        // 1 can turn this look dark.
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
        // Attached after the first value has been read, so it counts only the switches that
        // follow.
        QSignalSpy changed(&look, &Look::lookChanged);

        // Other settings are not the look; signals arrive in order, so the
        // last one shows that the others were seen.
        fake.announce(QStringLiteral("org.gnome.desktop.interface"), colorScheme, 1);
        fake.announce(appearance, QStringLiteral("contrast"), 1);
        fake.announce(appearance, colorScheme, 2);
        fake.announce(appearance, colorScheme, 1);
        QTRY_VERIFY(look.dark());
        // Four announcements, one change: the first has another group, the second another key, the
        // third repeats the light that was already there, and only the fourth differs.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(look.surface(), QColor(0x19191B));

        // "No preference" hands the look back to the palette, which is followed too.
        fake.announce(appearance, colorScheme, 0);
        // Waiting for light first makes sure that 0 has arrived. Only then does the palette change
        // below show that the palette is being followed.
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
        // An unforced twin that reacts to each announcement, which gives the test something to
        // wait for: a forced look shows no sign of having received a signal.
        Look witness(client); // same connection: sees the signals in the same turn
        look.forceDark(true);
        QVERIFY(look.dark());
        QSignalSpy seen(&witness, &Look::lookChanged);
        fake.announce(appearance, colorScheme, 1);
        fake.announce(appearance, colorScheme, 2);
        // Two changes, to dark by the 1 and back to light by the 2. Without this wait the next
        // check could pass merely because the signals had not arrived yet.
        QTRY_COMPARE(seen.size(), 2);
        QVERIFY(look.dark());
        look.forceDark(std::nullopt);
        // With the force gone the look goes back to the portal's last value, 2. The answer is
        // there at once, with no wait for a new signal.
        QVERIFY(!look.dark());
    }

    void aliasesAndFonts()
    {
        Look look(QDBusConnection(u"never-connected"_qs));
        // Checked in both looks, because an alias could match in one of them by chance or keep the
        // colour of the look it was first read in.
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

    // The spacings and radii QML reads: each holds the pixels its name says
    // and never changes. The rows are the tokens themselves, so one added
    // later is held to its name too.
    void scaleTokens_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("pixels");
        const QMetaObject &meta = Look::staticMetaObject;
        // Starts at propertyOffset(), which leaves out what is inherited from QObject.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QByteArray name = meta.property(i).name();
            for (const QByteArray &prefix : {QByteArrayLiteral("space"), QByteArrayLiteral("radius")}) {
                bool isNumber = false;
                // The rest of the name after the prefix is read as a number: "space8" gives 8. A
                // name with anything else there fails the conversion and gets no row, and the
                // prefix is checked too, because cutting by length alone would accept other names.
                const int pixels = name.mid(prefix.size()).toInt(&isNumber);
                if (name.startsWith(prefix) && isNumber)
                    QTest::newRow(name.constData()) << name << pixels;
            }
        }
    }

    void scaleTokens()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, pixels);
        Look look(QDBusConnection(u"never-connected"_qs));
        const QMetaProperty property = Look::staticMetaObject.property(Look::staticMetaObject.indexOfProperty(name));
        // A constant property has no change signal and QML does not watch it, so its value must
        // really stay fixed.
        QVERIFY(property.isConstant());
        QCOMPARE(look.property(name).toInt(), pixels);
    }

    // A page of reading text keeps its margins at any width and stops
    // growing at the reading width.
    void readingColumn_data()
    {
        // The margin of 40 is taken off both sides and the rest is capped: 500 gives 420, 940
        // gives exactly 860, and 1400 would give 1320 but stops at 860.
        QTest::addColumn<qreal>("page");
        QTest::addColumn<qreal>("column");
        QTest::newRow("narrow") << 500.0 << 420.0;
        QTest::newRow("exactly the reading width") << 940.0 << 860.0;
        QTest::newRow("wide") << 1400.0 << 860.0;
    }

    void readingColumn()
    {
        QFETCH(qreal, page);
        QFETCH(qreal, column);
        QCOMPARE(Look::readingColumnIn(page), column);
        Look look(QDBusConnection(u"never-connected"_qs));
        // QML reads the same measures as properties. The numbers are repeated here so that these
        // can't drift away from the static function.
        QCOMPARE(look.property("readingColumn").toInt(), 860);
        QCOMPARE(look.property("pageMargin").toInt(), 40);
        QCOMPARE(look.property("space8").toInt(), 8);
    }

    // The rows fix an order of precedence: disabled beats destructive and tone, and destructive
    // beats tone. In the text column -2 stands for the tone itself instead of a role.
    void pillColours_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<QColor>("tone");
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("fill"); // -1: none
        // A default QColor is invalid, which is how "no tone given" is passed.
        const QColor none;
        const QColor tone(0x336699);
        using R = Look::Role;
        // The roles need an explicit cast to int, both to fit the int columns and to share them
        // with the negative markers.
        auto r = [](R role) { return int(role); };
        QTest::newRow("filled") << int(Look::Filled) << true << false << none << r(R::onAccent) << r(R::accent);
        QTest::newRow("filled destructive") << int(Look::Filled) << true << true << none << r(R::onDanger) << r(R::danger);
        QTest::newRow("filled disabled destructive: disabled wins")
            << int(Look::Filled) << false << true << none << r(R::textTertiary) << r(R::sunken);
        QTest::newRow("outline") << int(Look::Outline) << true << false << none << r(R::text) << r(R::bg);
        QTest::newRow("outline destructive") << int(Look::Outline) << true << true << none << r(R::danger) << r(R::bg);
        // Unlike a filled pill, which changes to the sunken fill when disabled, an outlined one
        // shows it by its text alone.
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
            // The expected colour is looked up by role in the look now forced, so the test pins
            // which role a pill uses and leaves the colour values free to change.
            const QColor expectedText = text == -2 ? tone : look.color(Look::Role(text));
            QCOMPARE(look.pillText(kind, enabled, destructive, tone), expectedText);
            const QColor expectedFill = fill < 0 ? QColor(Qt::transparent) : look.color(Look::Role(fill));
            QCOMPARE(look.pillFill(kind, enabled, destructive), expectedFill);
        }
        // Both sides are booleans: an outlined pill must have a visible border, and the other
        // kinds must have none.
        QCOMPARE(look.pillBorder(kind).alpha() > 0, kind == Look::Outline);
    }

    // What the themed controls draw on what, by Look's property names: text
    // on its fill, and the edge of a control on the card or sheet it sits on.
    void contrast_data()
    {
        // The least ratio differs by use: 4.5 for text that is read in full, 3 for dimmed text and
        // the edges of controls, and 1.15 for a picked row, which only has to stand out from its
        // list.
        QTest::addColumn<QByteArray>("front");
        QTest::addColumn<QByteArray>("back");
        QTest::addColumn<qreal>("least");
        QTest::newRow("menu item, drop-down entry, hover help") << QByteArray("text") << QByteArray("popupFill") << 4.5;
        QTest::newRow("item under the pointer, current drop-down entry")
            << QByteArray("text") << QByteArray("highlight") << 4.5;
        QTest::newRow("disabled item, key hint") << QByteArray("textTertiary") << QByteArray("popupFill") << 3.0;
        QTest::newRow("key hint of the item under the pointer")
            << QByteArray("textTertiary") << QByteArray("highlight") << 3.0;
        QTest::newRow("unticked box, switched-off switch on a card")
            << QByteArray("controlEdge") << QByteArray("surface") << 3.0;
        QTest::newRow("unticked box on a sheet") << QByteArray("controlEdge") << QByteArray("bg") << 3.0;
        QTest::newRow("read-only field") << QByteArray("readOnlyText") << QByteArray("readOnlyFill") << 4.5;
        QTest::newRow("picked row against its list") << QByteArray("highlight") << QByteArray("bg") << 1.15;
    }

    void contrast()
    {
        QFETCH(QByteArray, front);
        QFETCH(QByteArray, back);
        QFETCH(qreal, least);
        Look look(QDBusConnection(u"never-connected"_qs));
        for (const bool dark : {false, true}) {
            look.forceDark(dark);
            const QColor f = look.property(front.constData()).value<QColor>();
            const QColor b = look.property(back.constData()).value<QColor>();
            // A property name that does not exist gives an invalid colour, not an error. Caught
            // here, a typing slip in a row can't turn into a ratio of its own.
            QVERIFY2(f.isValid() && b.isValid(), front + " / " + back);
            const qreal ratio = Look::contrast(f, b);
            QVERIFY2(ratio >= least, qPrintable(u"%1 look: %2 : 1"_qs.arg(dark ? u"dark"_qs : u"light"_qs).arg(ratio)));
        }
    }

    // The veil behind sheets and alerts darkens whatever it covers.
    void veilDims()
    {
        Look look(QDBusConnection(u"never-connected"_qs));
        for (const bool dark : {false, true}) {
            look.forceDark(dark);
            // The comparison is strict, so the tightest case is the dark background, 0D0D0E, which
            // is nearly black already and must still come out darker.
            for (const QColor &under : {look.bg(), look.surface(), look.sunken(), look.outline(), look.text()}) {
                const QColor veiled = Look::over(look.veil(), under);
                QVERIFY2(veiled.lightnessF() < under.lightnessF(), qPrintable(under.name()));
            }
        }
    }

    // Text in Korean, English and Japanese sits together: a line is drawn in
    // one face (no glyph-by-glyph fallback), at the theme face's scale and
    // about its weight.
    void scriptsSitTogether_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("weight");
        const QStringList faces = themeFaces();
        // Skipping in the data function skips the whole test, where an empty table would leave
        // nothing to explain why it did not check anything.
        if (faces.isEmpty())
            QSKIP("neither Pretendard nor Noto Sans CJK is installed");
        for (const QString &face : faces) {
            // Three weights times four samples make twelve rows for each face, named like
            // "Pretendard 400 ko".
            for (const int weight : {int(QFont::Normal), int(QFont::Medium), int(QFont::DemiBold)}) {
                const QByteArray row = face.toUtf8() + ' ' + QByteArray::number(weight);
                QTest::newRow(row + " ko") << face << u"ko"_qs << u"회의 내용을 정리합니다"_qs << weight;
                QTest::newRow(row + " en") << face << u"en"_qs << u"The meeting notes"_qs << weight;
                QTest::newRow(row + " ja") << face << u"ja"_qs << u"会議の内容をまとめます、日本語"_qs << weight;
                // The language comes with a region here, so a tag such as "ja-JP" has to be
                // treated as Japanese just like the bare "ja".
                QTest::newRow(row + " ja-JP") << face << u"ja-JP"_qs << u"テキストの翻訳"_qs << weight;
            }
        }
    }

    void scriptsSitTogether()
    {
        QFETCH(QString, face);
        QFETCH(QString, language);
        QFETCH(QString, sample);
        QFETCH(int, weight);
        const QFont font = Look::textFontOf(face, language, 14, weight);
        const Drawn line = drawn(sample, font);
        // One family for the whole sample. The Japanese ones mix scripts, so a face that lacks one
        // of them shows up as a second family.
        QCOMPARE(line.families.size(), 1);
        // Faces may lack the exact weight, so one step of 100 either way is accepted: for 600,
        // anything from 500 to 700.
        QVERIFY2(std::abs(line.weight - weight) <= 100, qPrintable(QString::number(line.weight)));
        // Hangul drawn in this font is as tall as in the theme's face.
        const QFont korean = Look::textFontOf(face, u"ko"_qs, 14, weight);
        // The same Hangul syllable is measured in both fonts, because heights of different
        // characters could not be compared. A row in another language may get a different face,
        // which must be scaled to within five percent; in the Korean rows both fonts come from the
        // same call.
        const qreal ratio = inkHeight(u"한"_qs, font) / inkHeight(u"한"_qs, korean);
        QVERIFY2(ratio > 0.95 && ratio < 1.05, qPrintable(QString::number(ratio)));
    }

    // Durations: digits of equal width, in a face of the theme's look (not a
    // typewriter face with its slashed zero).
    void digitsLineUp_data()
    {
        QTest::addColumn<QString>("face");
        const QStringList faces = themeFaces();
        if (faces.isEmpty())
            QSKIP("neither Pretendard nor Noto Sans CJK is installed");
        for (const QString &face : faces)
            QTest::newRow(face.toUtf8()) << face;
    }

    void digitsLineUp()
    {
        QFETCH(QString, face);
        const QFont font = Look::digitsOf(face, 10, QFont::Normal);
        // The digits must line up although the face itself is proportional, so swapping in a
        // fixed-pitch face would not do.
        QVERIFY(!QFontInfo(font).fixedPitch());
        const QFontMetricsF metrics(font);
        // Each digit is held against the zero, which makes them all equal to one another. With
        // that, "0:59" and "0:58" take the same room and a running time does not jitter.
        for (const QChar digit : u"123456789"_qs)
            QCOMPARE(metrics.horizontalAdvance(digit), metrics.horizontalAdvance(QLatin1Char('0')));
        // Covers the colon and the space too, which the width loop leaves out.
        QCOMPARE(drawn(u"0:59 12:04"_qs, font).families.size(), 1);
    }

    // True as the second argument asks for the smaller form: 22 against 28 in height and 10
    // against 14 in padding. A quiet pill has neither a least height nor padding, so it takes only
    // the room of its text.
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

#include "support/app/QmlScene.h"
#include "shell/icons/Icons.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A stand-in icon in the form of the package's files: drawn in currentColor.
const QByteArray squareSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\""
    " fill=\"none\" stroke=\"currentColor\" stroke-width=\"2\">"
    "<rect x=\"2\" y=\"2\" width=\"20\" height=\"20\"/></svg>";

void writeIcon(const QString &dir, const QString &file)
{
    QFile out(QDir(dir).filePath(file));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(squareSvg);
}

} // namespace

// The symbol table: names to files, every file shipped, and that a missing icon
// shows its stand-in glyph (an unknown name nothing) and logs nothing.
class IconsTest : public QObject
{
    Q_OBJECT

    QString m_savedDir;

private Q_SLOTS:
    void initTestCase() { m_savedDir = Icons::instance()->directory(); }
    void cleanup() { Icons::instance()->setDirectory(m_savedDir); }

    void names_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("solid");
        QTest::newRow("xmark") << "xmark" << "x.svg" << false;
        QTest::newRow("waveform") << "waveform" << "audio-lines.svg" << false;
        QTest::newRow("filled play") << "play.fill" << "play.svg" << true;
        QTest::newRow("filled mic keeps its stroke") << "mic.slash.fill" << "mic-off.svg" << false;
        QTest::newRow("unknown") << "no.such.symbol" << "" << false;
        QTest::newRow("empty") << "" << "" << false;
    }

    void names()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, file);
        QFETCH(bool, solid);
        QCOMPARE(Icons::fileName(symbol), file);
        QCOMPARE(Icons::solid(symbol), solid);
    }

    void urls()
    {
        QTemporaryDir dir;
        writeIcon(dir.path(), u"x.svg"_qs);
        Icons *icons = Icons::instance();
        icons->setDirectory(dir.path());
        QCOMPARE(icons->url(u"xmark"_qs), QUrl::fromLocalFile(dir.filePath(u"x.svg"_qs)));
        QCOMPARE(icons->tinted(u"xmark"_qs, QColor(0x112233)), QUrl(u"image://symbol/xmark/112233"_qs));
        // Known but its file is missing, unknown, or no folder at all.
        QVERIFY(icons->url(u"folder"_qs).isEmpty());
        QVERIFY(icons->tinted(u"folder"_qs, Qt::red).isEmpty());
        QVERIFY(icons->url(u"no.such.symbol"_qs).isEmpty());
        icons->setDirectory({});
        QVERIFY(icons->url(u"xmark"_qs).isEmpty());
    }

    // The view draws a present icon in its tint, the glyph for a missing file,
    // and nothing for an unknown name, with no warning; so does a button.
    void drawnInQml()
    {
        QTemporaryDir dir;
        writeIcon(dir.path(), u"x.svg"_qs);
        Icons::instance()->setDirectory(dir.path());
        QmlWarnings warnings;
        QmlScene qml(R"(
import QtQuick
import Ostrel

Window {
    width: 120
    height: 60
    visible: true
    color: "white"
    Row {
        Symbol { objectName: "present"; name: "xmark"; tint: "red"; size: 24 }
        Symbol { objectName: "missing"; name: "folder" }
        Symbol { objectName: "unknown"; name: "no.such.symbol" }
        SymbolButton { objectName: "button"; symbol: "arrow.right.to.line" }
    }
}
)");
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        QQuickItem *present = qml.find(u"present"_qs);
        QTRY_COMPARE(present->property("status").toInt(), 1); // Image.Ready
        QVERIFY(qml.find(u"missing"_qs)->property("source").toUrl().isEmpty());
        QCOMPARE(qml.find(u"unknown"_qs)->property("status").toInt(), 0); // Image.Null
        const auto glyphOf = [&](const QString &name) -> QString {
            QQuickItem *glyph = qml.find(name)->findChild<QQuickItem *>(u"glyph"_qs);
            return glyph && glyph->isVisible() ? glyph->property("text").toString() : QString();
        };
        QCOMPARE(glyphOf(u"present"_qs), QString());
        QCOMPARE(glyphOf(u"missing"_qs), Icons::glyph(u"folder"_qs));
        QCOMPARE(glyphOf(u"unknown"_qs), QString());
        QCOMPARE(glyphOf(u"button"_qs), u"\u21E5"_qs);

        // The square's left edge, at the middle of the stroke, is red.
        const QImage shot = qml.window()->grabWindow();
        const qreal ratio = shot.devicePixelRatio();
        const QColor edge = shot.pixelColor(QPoint(int(2 * ratio), int(12 * ratio)));
        QVERIFY2(edge.red() > 200 && edge.green() < 60, qPrintable(edge.name()));

        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // The repository ships exactly the files the table names, so a build without
    // a network has every symbol, and each symbol has a glyph should its file go.
    void shippedFilesMatchTheTable()
    {
        const QDir shipped(QStringLiteral(OSTREL_SOURCE_ICON_DIR));
        QCOMPARE(shipped.entryList({u"*.svg"_qs}, QDir::Files, QDir::Name), Icons::fileNames());
        QVERIFY(shipped.exists(u"LICENSE"_qs));
        for (const QString &symbol : Icons::symbols()) {
            QVERIFY2(Icons::instance()->has(symbol), qPrintable(symbol));
            QVERIFY2(!Icons::glyph(symbol).isEmpty(), qPrintable(symbol));
        }
    }
};

OSTREL_TEST(IconsTest)
#include "IconsTest.moc"

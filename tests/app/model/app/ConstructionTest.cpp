/*
 * Checks what an AppModel starts with and what it does first. The table-driven test feeds
 * StartSettings::read a hand-written INI file and a made-up environment, then reads the file again
 * to see what was stored. The other two start a whole model through ModelRig and look at it twice:
 * right after rig.start(), before the event loop has run, and again once the start-up work has had
 * its turn. That order matters, because the early checks hold only while no events have been
 * processed.
 */
#include "support/app/ModelRig.h"

#include "model/settings/StartSettings.h"
#include "support/TestRegistry.h"
#include "support/store/AdtsFixture.h"
#include "text/Lang.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

using Ini = QMap<QString, QString>;
using Env = QMap<QString, QString>;

namespace {

// The result holds the given variables and nothing else, so the environment of the test run itself
// cannot change what StartSettings::read sees.
QProcessEnvironment envOf(const Env &vars)
{
    QProcessEnvironment env;
    for (auto it = vars.begin(); it != vars.end(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

// A settings file as the program would find it on disk: every value as INI text.
void writeIni(const QString &path, const Ini &lines)
{
    // Values go in raw, without the escaping QSettings would apply, so that a row can hold text
    // such as "a, b" which QSettings then interprets itself. A failed QVERIFY leaves only this
    // helper: the test is marked as failed, but its caller carries on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // QSettings reads the keys of this section without a group prefix, so "kind" is found as plain
    // "kind".
    QByteArray text = "[General]\n";
    for (auto it = lines.begin(); it != lines.end(); ++it)
        text += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
    file.write(text);
}

} // namespace

// What the model starts with, from the environment and the settings it finds.
class ConstructionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startSettings_data()
    {
        QTest::addColumn<Ini>("ini");
        QTest::addColumn<Env>("env");
        QTest::addColumn<QString>("baseURL");
        QTest::addColumn<QString>("deviceId"); // "*" = a generated one
        QTest::addColumn<bool>("memoryKeychain");
        QTest::addColumn<QString>("summary"); // source/kind/live/refine/names/captions/translate/lang/keep/meetings/follow/language

        // In the order of the summary column: source both, kind lecture, live text, refining and
        // name checks on, captions and translation off, target language en, the last three
        // switches off, and the system's language.
        const QString defaults = u"both lecture 1 1 1 0 0 en 0 0 0 system"_qs;
        QTest::newRow("empty settings") << Ini{} << Env{} << StartSettings::defaultServer << u"*"_qs
                                        << false << defaults;
        QTest::newRow("stored device id, no address: the built-in server stays")
            << Ini{{u"deviceId"_qs, u"mac-stored"_qs}} << Env{} << StartSettings::defaultServer
            << u"mac-stored"_qs << false << defaults;
        QTest::newRow("RADEZ_ARA_SERVER wins over the stored address")
            << Ini{{u"baseURL"_qs, u"https://stored.example"_qs}}
            << Env{{u"RADEZ_ARA_SERVER"_qs, u"http://127.0.0.1:9"_qs}} << u"http://127.0.0.1:9"_qs << u"*"_qs << false
            << defaults;
        // What counts is that the variable is set, not that it has content: an empty value still
        // wins and gives an empty address instead of the built-in one.
        QTest::newRow("RADEZ_ARA_SERVER set but empty") << Ini{}
                                                        << Env{{u"RADEZ_ARA_SERVER"_qs, QString()}} << QString()
                                                        << u"*"_qs << false << defaults;
        QTest::newRow("RADEZ_ARA_DEVICE wins over the stored id")
            << Ini{{u"deviceId"_qs, u"mac-stored"_qs}}
            << Env{{u"RADEZ_ARA_DEVICE"_qs, u"dev-env"_qs}} << StartSettings::defaultServer << u"dev-env"_qs << false
            << defaults;
        QTest::newRow("RADEZ_ARA_KEYCHAIN=memory")
            << Ini{} << Env{{u"RADEZ_ARA_KEYCHAIN"_qs, u"memory"_qs}} << StartSettings::defaultServer
            << u"*"_qs << true << defaults;
        // The value is matched with its case, so only "memory" in lower case selects the memory
        // keychain.
        QTest::newRow("RADEZ_ARA_KEYCHAIN=Memory is the keyring")
            << Ini{} << Env{{u"RADEZ_ARA_KEYCHAIN"_qs, u"Memory"_qs}}
            << StartSettings::defaultServer << u"*"_qs << false << defaults;
        // Each value differs from its default, so a key that is not read shows up in the summary.
        QTest::newRow("every setting stored")
            << Ini{{u"source"_qs, u"system"_qs},       {u"kind"_qs, u"meeting"_qs},
                                      {u"showLiveText"_qs, u"false"_qs},  {u"refineLive"_qs, u"false"_qs},
                                      {u"autoCheckNames"_qs, u"false"_qs}, {u"autoCaptions"_qs, u"true"_qs},
                                      {u"translateOn"_qs, u"true"_qs},    {u"translateLang"_qs, u"ja"_qs},
                                      {u"keepAudio"_qs, u"true"_qs},      {u"detectMeetings"_qs, u"true"_qs},
                                      {u"followTiro"_qs, u"true"_qs},     {u"appLanguage"_qs, u"en"_qs}}
            << Env{} << StartSettings::defaultServer << u"*"_qs << false
            << u"system meeting 0 0 0 1 1 ja 1 1 1 en"_qs;
        // Flags take effect only as "true" or "false": "0" leaves refineLive on and "1" leaves
        // autoCaptions off. Source, translation language and app language fall back when the value
        // is not a known one, while the kind is kept as it stands, hence "seminar". QSettings
        // splits "a, b" into a list and reads @ByteArray(raw) as bytes, so neither counts as a
        // text, and the address and device id are treated as absent.
        QTest::newRow("odd stored values read as absent")
            << Ini{{u"source"_qs, u"Mic"_qs},           {u"kind"_qs, u"seminar"_qs},
                                      {u"showLiveText"_qs, u"yes"_qs},     {u"refineLive"_qs, u"0"_qs},
                                      {u"autoCheckNames"_qs, u"TRUE"_qs},  {u"autoCaptions"_qs, u"1"_qs},
                                      {u"translateOn"_qs, u"on"_qs},       {u"translateLang"_qs, u"xx"_qs},
                                      {u"keepAudio"_qs, u"true, false"_qs}, {u"detectMeetings"_qs, u""_qs},
                                      {u"followTiro"_qs, u"@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)"_qs},
                                      {u"appLanguage"_qs, u"fr"_qs},       {u"baseURL"_qs, u"a, b"_qs},
                                      {u"deviceId"_qs, u"@ByteArray(raw)"_qs}}
            << Env{} << StartSettings::defaultServer << u"*"_qs << false
            << u"both seminar 1 1 1 0 0 en 0 0 0 system"_qs;
        QTest::newRow("empty source text") << Ini{{u"source"_qs, QString()}} << Env{}
                                           << StartSettings::defaultServer << u"*"_qs << false << defaults;
    }

    void startSettings()
    {
        QFETCH(Ini, ini);
        QFETCH(Env, env);
        QFETCH(QString, baseURL);
        QFETCH(QString, deviceId);
        QFETCH(bool, memoryKeychain);
        QFETCH(QString, summary);

        QTemporaryDir dir;
        const QString path = dir.filePath(u"s.ini"_qs);
        writeIni(path, ini);
        QSettings settings(path, QSettings::IniFormat);
        // Reading can also write: when neither the environment nor the file gives a device id, the
        // generated one is stored in settings.
        const StartSettings s = StartSettings::read(settings, envOf(env));

        QCOMPARE(s.baseURL, baseURL);
        QCOMPARE(s.memoryKeychain, memoryKeychain);
        const auto flag = [](bool b) { return b ? u"1"_qs : u"0"_qs; };
        // The order must match the summary column, since the values are compared as one joined
        // string.
        const QString got = QStringList{toString(s.defaultSource), s.lastKind, flag(s.showLiveText),
                                        flag(s.refineLive), flag(s.autoCheckNames), flag(s.autoCaptions),
                                        flag(s.translateOn), s.translateLang, flag(s.keepAudio),
                                        flag(s.detectMeetings), flag(s.followTiro), s.language}
                                .join(u' ');
        QCOMPARE(got, summary);

        // Flushes a newly stored id to the file before a second QSettings reads the same path.
        settings.sync();
        QSettings after(path, QSettings::IniFormat);
        if (deviceId == u"*"_qs) {
            // "mac-" has 4 characters and a UUID with hyphens but no braces has 36, which makes
            // 40.
            QVERIFY2(s.deviceId.startsWith(u"mac-"_qs) && s.deviceId.size() == 40, qPrintable(s.deviceId));
            QCOMPARE(s.deviceId, s.deviceId.toLower());
            QCOMPARE(after.value(u"deviceId"_qs).toString(), s.deviceId);
        } else {
            QCOMPARE(s.deviceId, deviceId);
            // An id from the environment is used but not saved: with dev-env in force the file
            // still holds mac-stored, so a later run without the variable gets its old id back.
            QCOMPARE(after.value(u"deviceId"_qs).toString(), ini.value(u"deviceId"_qs));
        }
        // Neither the environment's address nor the built-in one is written down.
        QCOMPARE(after.contains(u"baseURL"_qs), ini.contains(u"baseURL"_qs));
    }

    // The production wiring: the model comes up without a request to the server or
    // the keyring before the event loop runs, and lists what waits for upload.
    void constructionTouchesNoNetwork()
    {
        ModelRig rig;
        QElapsedTimer clock;
        // Started after the rig is built, so that only the model's own construction is timed.
        clock.start();
        AppModel &model = rig.start();
        QVERIFY(clock.elapsed() < 2000);
        // Must come before anything that runs the event loop, such as the QTRY macros below,
        // because the start-up task then begins to send requests.
        QCOMPARE(rig.server.http().requests().size(), 0);
        QCOMPARE(model.settings()->baseURL(), rig.server.baseURL());
        QCOMPARE(model.services().shared->baseURL(), rig.server.baseURL());
        QCOMPARE(model.services().store->root(), rig.storeRoot);
        QCOMPARE(model.account(), AuthState::unknown());
        QVERIFY(!model.session()->active());
        // Then the start-up task: configuration (development server), profile, sync.
        QTRY_COMPARE(model.account(), AuthState::dev());
        QTRY_VERIFY(model.me().has_value());
        QVERIFY(model.me()->canUpload.value_or(false));
    }

    // A recording that a crash cut off is repaired at start and listed as waiting;
    // an import cut off by a crash is dropped, never uploaded as a whole file. The
    // window does not wait for that: construction returns before the store is read.
    void restartRecoversKilledRecording()
    {
        ModelRig rig;
        {
            // The inner scope closes this store before the model opens the same folder, as if an
            // earlier run had ended.
            LocalStore store(rig.storeRoot);
            const QString killed = u"11111111-1111-4111-8111-111111111111"_qs;
            // The record is created without an endedAt, which is the state a recording is in when
            // the program dies.
            store.create(LocalRecording(killed, u"meeting"_qs, std::nullopt, u"both"_qs, u"2026-01-01T10:00:00.000Z"_qs));
            QVERIFY(AdtsFixture::write(store.chunkFile(killed, 0), AdtsFixture::run(200)));
            // The second chunk ends in two bytes of a frame that was never finished. The repair
            // has to cope with that and keep the chunk, so two chunks are expected later.
            QVERIFY(AdtsFixture::write(store.chunkFile(killed, 1), AdtsFixture::run(50, 2) + QByteArray("\xFF\xF1", 2)));

            const QString imported = u"22222222-2222-4222-8222-222222222222"_qs;
            // This one has no endedAt either; its source, "file", is what tells a cut-off import
            // from a cut-off recording.
            store.create(LocalRecording(imported, u"lecture"_qs, u"talk"_qs, u"file"_qs, u"2026-01-01T11:00:00.000Z"_qs));
            QVERIFY(AdtsFixture::write(store.chunkFile(imported, 0), AdtsFixture::run(200)));

            LocalRecording done(u"33333333-3333-4333-8333-333333333333"_qs, u"lecture"_qs, std::nullopt, u"mic"_qs,
                                u"2026-01-01T09:00:00.000Z"_qs);
            // Finished and already uploaded, so it must not be listed as waiting or sent to the
            // server again.
            done.endedAt = u"2026-01-01T09:10:00.000Z"_qs;
            done.uploaded = true;
            store.create(done);
        }
        AppModel &model = rig.start();
        PendingList *pending = model.pending();
        // The store is read on a worker: the list fills once that returns, which
        // the main thread learns only in its event loop.
        QVERIFY(!pending->loaded());
        QCOMPARE(pending->count(), 0);
        QList<LocalRecording> listed; // as first published: the start-up sync may upload it right after
        // Connected before the event loop first runs, so the first publication cannot be missed.
        connect(pending, &PendingList::loadedChanged, this, [&] { listed = pending->records(); });
        QTRY_VERIFY(pending->loaded());
        QCOMPARE(listed.size(), 1);
        const LocalRecording &repaired = listed.first();
        QCOMPARE(repaired.clientId, u"11111111-1111-4111-8111-111111111111"_qs);
        QVERIFY(repaired.endedAt.has_value());
        QCOMPARE(repaired.chunks.size(), 2);
        // Both the record and its folder have to be gone, or audio of the dropped import would
        // stay on disk.
        QVERIFY(!model.services().store->get(u"22222222-2222-4222-8222-222222222222"_qs));
        QVERIFY(!QDir(rig.storeRoot + u"/22222222-2222-4222-8222-222222222222"_qs).exists());

        // The start-up sync uploads the repaired one; the cut-off import never reaches the server.
        QTRY_COMPARE_WITH_TIMEOUT(pending->count(), 0, 10000);
        // One of the three records arrives: the import was dropped and the finished one was marked
        // as uploaded.
        QCOMPARE(rig.server.recordings().size(), 1);
        QVERIFY(!rig.server.byClientId(u"22222222-2222-4222-8222-222222222222"_qs));
    }
};

OSTREL_TEST(ConstructionTest)
#include "ConstructionTest.moc"

/*
 * Implements the object the screenshot scripts call as `stage`. One group of methods puts made-up
 * state on the application model (a session, lost input, live text, translations, account
 * screens), and another reads loaded records back as plain strings, counts and maps that script
 * conditions can test. settled() reports whether loading, model work or animation is still going
 * on. Live text and translation are staged as a pair, so the last value of each is kept and sent
 * again whenever the other changes.
 */
#include "shell/shots/ShotStage.h"

#include "model/app/AppModel.h"
#include "views/note/NotePresenter.h"
#include "model/SheetKind.h"
#include "shell/shots/ShotPicks.h"
#include "text/Lang.h"

#include <QAbstractItemModel>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>

ShotStage::ShotStage(AppModel *model, QObject *parent) : QObject(parent), m_model(model) {}

// Null until a window is set or while it has no presenter with this object name. The search is
// repeated on each call, so a presenter created later is still found.
QObject *ShotStage::note() const
{
    return m_window ? m_window->findChild<NotePresenter *>(QStringLiteral("openNote")) : nullptr;
}

// A gap that is still open, hence no end. Its start plus its length, 617000 + 23000, is the 640000
// ms that session("lost") reports as elapsed; change the three together.
InputGap ShotStage::lostGap()
{
    return InputGap{QStringLiteral("mic"), QStringLiteral("lid"), 617000, std::nullopt, 23000, false};
}

// A closed gap, so the length must equal end minus start. A third segment at 30000 ms gives an end
// of 4772000 ms.
InputGap ShotStage::documentGap(const std::optional<qint64> &thirdSegmentStartMs)
{
    const qint64 start = thirdSegmentStartMs.value_or(617000);
    return InputGap{QStringLiteral("mic"), QStringLiteral("lid"), start, start + 4742000, 4742000, false};
}

void ShotStage::session(const QString &which)
{
    // Any name but these three withdraws the session; the scripts pass '' for that.
    if (which != QLatin1String("main") && which != QLatin1String("translate") && which != QLatin1String("lost")) {
        m_model->session()->publish(std::nullopt);
        return;
    }
    Session s;
    s.clientId = QStringLiteral("snapshot-only");
    s.kind = QStringLiteral("lecture");
    s.source = CaptureSource::both;
    s.liveOn = true;
    if (which == QLatin1String("main")) {
        s.elapsedMs = 83000;
    } else if (which == QLatin1String("translate")) {
        // Just past the end of demoLive()'s open line at 100000 ms, so the clock agrees with the
        // text on show.
        s.elapsedMs = 101000;
        s.micHeard = s.systemHeard = true;
    } else {
        // Equals the start plus the length of lostGap().
        s.elapsedMs = 640000;
        s.lost = lostGap();
    }
    m_model->session()->publish(s);
}

void ShotStage::stageDocumentGap()
{
    std::optional<qint64> third;
    // Position 2 exists only from three segments up. With fewer, or no transcript yet, `third`
    // stays empty and documentGap() uses its fixed start.
    if (const auto segments = m_model->detail()->segments(); segments && segments->size() >= 3)
        third = segments->at(2).startMs;
    m_model->detail()->setGaps({documentGap(third)});
}

// Builds a live view with each stage of text at once: refined paragraphs, one being refined, one
// untouched, an open line and a partial one.
LiveUi ShotStage::demoLive()
{
    static const char *const texts[] = {
        "오늘은 시장 실패가 왜 생기는지부터 이야기해 보겠습니다. 지난 시간에 본 완전 경쟁 시장에서는 가격이 모든 "
        "정보를 담고 있었죠.",
        "그런데 현실에서는 공공재처럼 누구나 쓸 수 있는데 아무도 돈을 내지 않으려는 재화가 있습니다. 이걸 무임승차 "
        "문제라고 부릅니다.",
        "외부 효과도 같은 문제를 만듭니다. 공장이 강에 폐수를 흘려보내면 그 비용은 공장이 아니라 아래쪽 마을이 "
        "치르게 되죠.",
        "그래서 정부가 세금이나 규제로 이런 비용을 가격 안에 넣으려고 합니다. 이것을 피구세라고 하는데요, 다음 주에 "
        "자세히 다룹니다.",
    };
    // Runs parallel to `texts`: entry i belongs to paragraph i, and the loop's bound of 4 must
    // match the length of both arrays.
    static const RefineState refined[] = {RefineState::done, RefineState::done, RefineState::working,
                                          RefineState::none};
    LiveUi ui(LiveStatus::on);
    // Paragraphs start 24 s apart and last 21 s: p1 runs from 26000 to 47000 ms, p3 from 74000 to
    // 95000. demoTranslation() looks up the ids "p0" to "p3", so a change here has to be made
    // there too.
    for (int i = 0; i < 4; ++i) {
        LiveParagraph p(QStringLiteral("p%1").arg(i), 2000 + 24000 * i, 23000 + 24000 * i, QString::fromUtf8(texts[i]));
        p.refine = refined[i];
        ui.paragraphs.append(p);
    }
    // Differs from the refined text in its spacing, so the first paragraph has a live wording of
    // its own.
    ui.paragraphs[0].liveText = QStringLiteral("오늘은 시장 실패가 왜 생기는지 부터 이야기해 보겠습니다.");
    // Starts at 98000 ms, after p3 has ended at 95000, which keeps the timeline in order.
    ui.open = {LiveLine{QStringLiteral("o1"), QStringLiteral("예를 들어 탄소세가 있습니다."), 98000, 100000}};
    ui.partial = QStringLiteral("탄소를 많이 내는 회사일수록");
    return ui;
}

// Translations are keyed by the paragraph ids of demoLive(). `finished` matters for English only,
// where it turns p3 from working into done.
TranslateUi ShotStage::demoTranslation(const QString &target, bool finished)
{
    using S = TranslationState;
    const auto item = [](S state, const QString &text) { return LiveTranslation{state, text}; };
    if (target == QLatin1String("en")) {
        TranslateUi t(target);
        t.items.insert(QStringLiteral("p0"),
                       item(S::done, QStringLiteral("Today, let's start with why market failures happen. In the "
                                                    "perfectly competitive market we saw last time, prices carried "
                                                    "all the information.")));
        t.items.insert(QStringLiteral("p1"),
                       item(S::done, QStringLiteral("But in reality there are goods, like public goods, that anyone "
                                                    "can use yet no one wants to pay for. This is called the "
                                                    "free-rider problem.")));
        // A failure with no text, kept in both English variants so the pictures include that
        // state.
        t.items.insert(QStringLiteral("p2"), item(S::failed, {}));
        t.items.insert(QStringLiteral("p3"),
                       finished ? item(S::done, QStringLiteral("So the government tries to put these costs into "
                                                               "prices through taxes or regulation. This is called a "
                                                               "Pigouvian tax, and we'll cover it in detail next "
                                                               "week."))
                                : item(S::working, {}));
        return t;
    }
    // The Japanese set shows work in progress: p0 has no entry, p1 is done, p2 is working with
    // some text already there, and p3 is working with none.
    if (target == QLatin1String("ja")) {
        TranslateUi t(target);
        t.items.insert(QStringLiteral("p1"),
                       item(S::done, QStringLiteral("しかし現実には、公共財のように誰でも使えるのに誰も代金を払おうと"
                                                    "しない財があります。これをフリーライダー問題と呼びます。")));
        t.items.insert(QStringLiteral("p2"), item(S::working, QStringLiteral("外部効果も同じ問題を生みます。")));
        t.items.insert(QStringLiteral("p3"), item(S::working, {}));
        return t;
    }
    // Any other target, such as the '' that t4 passes, gives a default value without items.
    return TranslateUi();
}

void ShotStage::live(bool on)
{
    // Turning live text off replaces only this half; the translation staged last is sent along
    // unchanged.
    m_live = on ? demoLive() : LiveUi(LiveStatus::off);
    m_model->live()->stage(m_live, m_translation);
}

void ShotStage::translation(const QString &target, bool finished)
{
    // Stored before staging so that a later live() call sends the same translation again. The
    // paragraphs in m_live stay as they are.
    m_translation = demoTranslation(target, finished);
    m_model->live()->stage(m_live, m_translation);
}

// One call serves for opening and closing, because None is a kind too. What the key holds depends
// on the sheet: an item id for EditItem, a segment's idx as text for EditSegment and
// RenameSpeaker.
void ShotStage::sheet(SheetKind::Kind kind, const QString &key)
{
    if (kind == SheetKind::None)
        m_model->sheet()->close();
    else
        m_model->openSheet(kind, key);
}

// Empty when the list has no first row; the opening tests for exactly that to end the run.
QString ShotStage::firstNote() const
{
    const Recording *r = m_model->library()->notes()->at(0);
    return r ? r->id : QString();
}

QString ShotStage::firstNoteKind() const
{
    const Recording *r = m_model->library()->notes()->at(0);
    return r ? r->kind : QString();
}

// Takes the first note in list order whose progress is "ready". The result is empty when there is
// none, and the names script then keeps the current selection.
QString ShotStage::firstReadyNote() const
{
    for (const Recording &r : m_model->library()->notes()->items())
        if (r.progress == QLatin1String("ready"))
            return r.id;
    return {};
}

// Uses the same pick as focusShownItem(), so the item edited inline in 02f is the one whose
// passage 02 brought into focus. Empty without a document or items.
QString ShotStage::shownItemId() const
{
    const auto &document = m_model->detail()->document();
    const std::optional<DocItem> item = document ? ShotPicks::shownItem(*document) : std::nullopt;
    return item ? item->id : QString();
}

void ShotStage::focusShownItem()
{
    const auto &document = m_model->detail()->document();
    const std::optional<DocItem> item = document ? ShotPicks::shownItem(*document) : std::nullopt;
    // An item without evidence has no passage to point at, so the focus stays as it was.
    if (!item || !item->evidence || item->evidence->isEmpty())
        return;
    const Evidence &e = item->evidence->first();
    m_model->detail()->setFocus(DetailState::ordered(e.segStart, e.segEnd));
}

// Returns the id alone; the section that comes with the pick is not needed here. Empty makes the
// edit scene skip.
QString ShotStage::editedItemId() const
{
    const auto &document = m_model->detail()->document();
    const auto picked = document ? ShotPicks::editedItem(*document) : std::nullopt;
    return picked ? picked->first.id : QString();
}

// Zero means either no segments or none loaded yet, so a condition such as `> 2` is false in both
// cases.
int ShotStage::segmentCount() const
{
    const auto segments = m_model->detail()->segments();
    return segments ? int(segments->size()) : 0;
}

// `position` counts from zero in the loaded list, while idx is the segment's own number, which
// edit keys and sheets use. Scripts go from one to the other through this map. Out of range it is
// empty and .idx is undefined in a script, so callers test segmentCount() first.
QVariantMap ShotStage::segmentPayload(int position) const
{
    const auto segments = m_model->detail()->segments();
    if (!segments || position < 0 || position >= segments->size())
        return {};
    const Segment &s = segments->at(position);
    return {{QStringLiteral("key"), s.idx},
            {QStringLiteral("idx"), s.idx},
            {QStringLiteral("speakerId"), s.speakerId.value_or(QString())},
            {QStringLiteral("startMs"), s.startMs},
            {QStringLiteral("endMs"), s.endMs},
            {QStringLiteral("text"), s.text}};
}

// Narrows the library's templates to those offered for this kind, then wraps each id in a map, the
// form ShotPicks::otherTemplate() reads. With no document loaded the first template is taken.
QString ShotStage::otherTemplate(const QString &kind) const
{
    const auto &document = m_model->detail()->document();
    QVariantList templates;
    for (const TemplateInfo &t : m_model->actions()->templatesFor(m_model->library()->templates()->items(), kind))
        templates.append(QVariantMap{{QStringLiteral("id"), t.id}});
    return ShotPicks::otherTemplate(templates,
                                    document ? std::optional(document->templateRef.id) : std::nullopt);
}

// Copies a list model into an array of objects keyed by role name, so a script can write
// r.answered or use filter and map. It is a snapshot of column 0: later model changes do not reach
// it. Anything that is not an item model, null included, gives an empty list.
QVariantList ShotStage::rows(QObject *listModel)
{
    const auto *model = qobject_cast<const QAbstractItemModel *>(listModel);
    if (!model)
        return {};
    const QHash<int, QByteArray> roles = model->roleNames();
    QVariantList out;
    for (int row = 0; row < model->rowCount(); ++row) {
        QVariantMap map;
        for (auto it = roles.cbegin(); it != roles.cend(); ++it)
            map.insert(QString::fromUtf8(it.value()), model->data(model->index(row, 0), it.key()));
        out.append(map);
    }
    return out;
}

// True only when no check below finds work in progress. The counters and flags come first, and the
// walk over the whole object tree comes last and only when they are quiet.
bool ShotStage::settled() const
{
    // Looks up both object and flag by property name. A name that does not exist reads as not
    // busy, so renaming a model property would silently drop its check from the list below.
    const auto busy = [this](const char *object, const char *flag) {
        const QObject *o = m_model->property(object).value<QObject *>();
        return o && o->property(flag).toBool();
    };
    if (m_model->loader()->running() > 0 || m_model->actions()->running() > 0)
        return false;
    if (busy("edits", "working") || busy("library", "searching") || busy("account", "busy")
        || busy("topics", "working") || busy("names", "checking") || busy("asks", "asking"))
        return false;
    // An open note must have its recording, then its transcript if that is marked ready, and its
    // document if progress is "ready". Parts the recording does not promise are not waited for.
    if (!m_model->window()->selection().isEmpty()) {
        const DetailState *d = m_model->detail();
        // After a load error the missing parts may never come, so waiting for them could block
        // every later picture.
        if (d->error().isEmpty()) {
            if (!d->recording())
                return false;
            if (d->recording()->transcriptReady.value_or(false) && !d->transcript())
                return false;
            if (d->recording()->progress == QLatin1String("ready") && !d->document())
                return false;
        }
    }
    // Counts QML items that are still being created asynchronously and so may not be in the tree
    // searched below.
    if (m_engine && m_engine->incubationController()
        && m_engine->incubationController()->incubatingObjectCount() > 0)
        return false;
    for (const QQuickWindow *w : {m_window.data()}) {
        if (!w)
            continue;
        // Loaders still loading, and animations (a panel sliding open) still moving.
        // From the window: what a Window declares has the window as its QObject parent.
        for (const QObject *o : w->findChildren<QObject *>()) {
            // Qt's class for Loader is private, so it is recognised by class name and its status
            // read as a number.
            if (o->inherits("QQuickLoader") && o->property("status").toInt() == 2 /* Loader.Loading */)
                return false;
            // An animation that loops without end would keep the result false for as long as it
            // runs.
            if (o->inherits("QQuickAbstractAnimation") && o->property("running").toBool())
                return false;
        }
    }
    return true;
}

// Applies a complete account state directly, so the pictures need no real sign-in.
void ShotStage::signedIn(bool in)
{
    m_model->accountModel()->applyAccountState(in ? AuthState::signedIn(QString::fromLatin1(demoEmail))
                                                   : AuthState::signedOut());
}

void ShotStage::authScreen(const QString &screen)
{
    using Screen = AccountModel::Screen;
    static const QHash<QString, Screen> screens{{QStringLiteral("login"), Screen::login},
                                                {QStringLiteral("signUp"), Screen::signUp},
                                                {QStringLiteral("confirm"), Screen::confirm},
                                                {QStringLiteral("forgot"), Screen::forgot},
                                                {QStringLiteral("reset"), Screen::reset}};
    AccountModel *account = m_model->accountModel();
    // A name outside the table closes the form; a9 passes '' to do so.
    if (!screens.contains(screen)) {
        account->closeAuth();
        return;
    }
    account->showAuth(screens.value(screen));
}

// Each flag fills one field with its demo value. False leaves the field as it is and does not
// clear it.
void ShotStage::authForm(bool email, bool password, bool code)
{
    AccountModel *account = m_model->accountModel();
    if (email)
        account->setEmail(QString::fromLatin1(demoEmail));
    if (password) {
        // The sheet never reads the password back from the model: it is typed
        // into the field, as a user would.
        account->setPassword(QString::fromLatin1(demoPassword));
        // Without a window, or with no such field on the current screen, only the model receives
        // the password.
        if (QQuickItem *field = m_window ? m_window->findChild<QQuickItem *>(QStringLiteral("passwordField")) : nullptr)
            field->setProperty("text", QString::fromLatin1(demoPassword));
    }
    if (code)
        account->setCode(QString::fromLatin1(demoCode));
}

// The first argument of stageMessages() is the error, the second the notice. Each case fills at
// most one and passes nothing for the other, and an unknown key passes nothing for both.
void ShotStage::authMessage(const QString &key)
{
    AccountModel *account = m_model->accountModel();
    if (key == QLatin1String("loginError"))
        account->stageMessages(T(u"이메일이나 비밀번호가 맞지 않습니다."_qs, u"Incorrect email or password."_qs),
                               std::nullopt);
    else if (key == QLatin1String("codeSent"))
        account->stageMessages(std::nullopt, T(u"코드를 다시 보냈습니다. 이메일을 확인해 주세요."_qs,
                                                     u"We sent a new code. Please check your email."_qs));
    else if (key == QLatin1String("codeError"))
        account->stageMessages(T(u"코드가 맞지 않습니다. 이메일로 받은 6자리 코드를 다시 확인해 주세요."_qs,
                                       u"That code is incorrect. Check the 6-digit code in your email."_qs),
                               std::nullopt);
    else
        account->stageMessages(std::nullopt, std::nullopt);
}

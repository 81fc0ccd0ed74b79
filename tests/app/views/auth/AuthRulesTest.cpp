/*
 * Checks the account screens' rules and texts as plain function calls, with no window, model or
 * server behind them. Rows give a screen and an e-mail and expect the subtitle, inputs, first
 * focus, links and main button; further tests cover link targets, the busy state, the banner count
 * and the account button. Texts depend on the global language, which cleanup sets back to Korean
 * after each row.
 */
#include "model/account/AccountModel.h"
#include "views/auth/AccountTexts.h"
#include "views/auth/AuthRules.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

using Screen = AccountModel::Screen;
using Field = AuthRules::Field;
using Link = AuthRules::Link;

// The sign-in sheet's per-screen rules and the account views' texts.
class AuthRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Lang::setCurrent(UILang::ko); }

    // The confirm and reset subtitles name the e-mail trimmed and lowercased; an
    // empty one leaves nothing in its place, spaces around it included.
    void subtitles_data()
    {
        // Screens travel as int because the functions under test are called with an int; the
        // enumerators are converted once, in the rows.
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("ko");
        QTest::addColumn<QString>("en");
        QTest::newRow("confirm") << int(Screen::confirm) << u"  Kim@Example.COM \n"_qs
                                 << u"kim@example.com 주소로 보낸 6자리 코드를 넣으면 가입이 끝나고 바로 로그인됩니다."_qs
                                 << u"Enter the 6-digit code sent to kim@example.com to finish signing up and sign in."_qs;
        // With no e-mail the surrounding words stay as they are: the Korean text starts with a
        // space and the English one has two spaces after "to".
        QTest::newRow("reset, no e-mail") << int(Screen::reset) << QString()
                                          << u" 주소로 보낸 6자리 코드와 새 비밀번호를 넣어 주세요."_qs
                                          << u"Enter the 6-digit code sent to  and a new password."_qs;
        QTest::newRow("none reads as sign-in") << int(Screen::none) << u"a@b.c"_qs
                                               << u"한 번 로그인하면 다음부터는 바로 열립니다."_qs
                                               << u"Sign in once and Ostrel opens right away next time."_qs;
    }
    void subtitles()
    {
        QFETCH(int, screen);
        QFETCH(QString, email);
        QFETCH(QString, ko);
        QFETCH(QString, en);
        QCOMPARE(AuthRules::subtitle(screen, email), ko);
        // Korean is compared first because the switch to English lasts until cleanup runs.
        Lang::setCurrent(UILang::en);
        QCOMPARE(AuthRules::subtitle(screen, email), en);
    }

    // Each screen's inputs, first focus, links and main button.
    void screens_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QList<int>>("fields");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QList<int>>("links");
        QTest::addColumn<QString>("action");
        const QList<int> emailPassword{Field::Email, Field::Password};
        // The order of the fields and links is part of the expectation, since the lists are
        // compared element by element.
        QTest::newRow("login, empty") << int(Screen::login) << QString() << emailPassword << int(Field::Email)
                                      << QList<int>{Link::ForgotLink, Link::SignUpLink} << u"Sign in"_qs;
        // For the focus a single space already counts as an e-mail, so the password gets it. The
        // text is not trimmed here, unlike in the subtitle.
        QTest::newRow("login, a space typed") << int(Screen::login) << u" "_qs << emailPassword << int(Field::Password)
                                              << QList<int>{Link::ForgotLink, Link::SignUpLink} << u"Sign in"_qs;
        // Screen::none gives the same fields, links and button as login, in line with its
        // subtitle.
        QTest::newRow("none, e-mail") << int(Screen::none) << u"a@b.c"_qs << emailPassword << int(Field::Password)
                                      << QList<int>{Link::ForgotLink, Link::SignUpLink} << u"Sign in"_qs;
        QTest::newRow("sign-up") << int(Screen::signUp) << QString() << emailPassword << int(Field::Email)
                                 << QList<int>{Link::SignInLink} << u"Agree and sign up"_qs;
        QTest::newRow("confirm") << int(Screen::confirm) << u"a@b.c"_qs << QList<int>{Field::Code} << int(Field::Code)
                                 << QList<int>{Link::ResendLink, Link::OtherEmailLink} << u"OK"_qs;
        // Forgot has only the e-mail input. Once that is filled there is nothing left to type, so
        // no field asks for the focus; the next row, with an empty e-mail, focuses it.
        QTest::newRow("forgot, e-mail: nothing focused")
            << int(Screen::forgot) << u"a@b.c"_qs << QList<int>{Field::Email} << int(Field::NoField)
            << QList<int>{Link::BackLink} << u"Send code"_qs;
        QTest::newRow("forgot, empty") << int(Screen::forgot) << QString() << QList<int>{Field::Email}
                                       << int(Field::Email) << QList<int>{Link::BackLink} << u"Send code"_qs;
        // Reset asks for the code before the password, and the focus starts on the code even
        // though the e-mail is empty.
        QTest::newRow("reset") << int(Screen::reset) << QString() << QList<int>{Field::Code, Field::Password}
                               << int(Field::Code) << QList<int>{Link::ResendLink, Link::BackLink}
                               << u"Reset password and sign in"_qs;
    }
    void screens()
    {
        QFETCH(int, screen);
        QFETCH(QString, email);
        QFETCH(QList<int>, fields);
        QFETCH(int, focus);
        QFETCH(QList<int>, links);
        QFETCH(QString, action);
        // The action column holds English texts only, so the language is set before the
        // comparisons.
        Lang::setCurrent(UILang::en);
        QCOMPARE(AuthRules::fields(screen), fields);
        QCOMPARE(AuthRules::focusField(screen, email), focus);
        QCOMPARE(AuthRules::links(screen), links);
        QCOMPARE(AuthRules::action(screen), action);
        // Consent has no column of its own: it is expected on sign-up and on no other screen in
        // the rows.
        QCOMPARE(AuthRules::hasConsent(screen), screen == int(Screen::signUp));
    }

    void linksAndEnabling()
    {
        QCOMPARE(AuthRules::linkTarget(Link::ForgotLink), int(Screen::forgot));
        QCOMPARE(AuthRules::linkTarget(Link::OtherEmailLink), int(Screen::signUp));
        QCOMPARE(AuthRules::linkTarget(Link::BackLink), int(Screen::login));
        // Resend sends something rather than opening a screen, so it has no target and gives -1.
        // Code that uses the target as a Screen has to handle that value first.
        QCOMPARE(AuthRules::linkTarget(Link::ResendLink), -1);
        // While busy only the main button and resend are off.
        QVERIFY(!AuthRules::mainEnabled(true));
        QVERIFY(!AuthRules::linkEnabled(Link::ResendLink, true));
        QVERIFY(AuthRules::linkEnabled(Link::BackLink, true));
        QVERIFY(AuthRules::linkEnabled(Link::ResendLink, false));
        // The first argument wins when both are set; the second shows only when the first is
        // empty. So "bad" hides "sent".
        QCOMPARE(AuthRules::message(u"bad"_qs, u"sent"_qs), u"bad"_qs);
        QCOMPARE(AuthRules::message(QString(), u"sent"_qs), u"sent"_qs);
        Lang::setCurrent(UILang::en);
        // The same password field gets a different hint by screen: the length rule appears where a
        // new password is chosen, not on login.
        QCOMPARE(AuthRules::placeholder(int(Screen::reset), Field::Password), u"New password (8+ characters)"_qs);
        QCOMPARE(AuthRules::placeholder(int(Screen::login), Field::Password), u"Password"_qs);
    }

    void bannerWaiting_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("ko");
        QTest::addColumn<QString>("en");
        // Zero gives an empty text in both languages, not a sentence about 0 recordings.
        QTest::newRow("none") << 0 << QString() << QString();
        QTest::newRow("one") << 1 << u"이 컴퓨터에 녹음 1개가 기다리고 있습니다."_qs
                             << u"1 recording waiting on this computer."_qs;
        // 1200 must stay 1200, not 1,200. English also changes to the plural here, while the
        // Korean sentence keeps one form for 1 and 1200.
        QTest::newRow("many, no grouping") << 1200 << u"이 컴퓨터에 녹음 1200개가 기다리고 있습니다."_qs
                                           << u"1200 recordings waiting on this computer."_qs;
    }
    void bannerWaiting()
    {
        QFETCH(int, count);
        QFETCH(QString, ko);
        QFETCH(QString, en);
        QCOMPARE(AccountTexts::bannerWaiting(count), ko);
        Lang::setCurrent(UILang::en);
        QCOMPARE(AccountTexts::bannerWaiting(count), en);
    }

    void accountButtons()
    {
        using Kind = AccountModel::AccountKind;
        // Only signedIn and signedOut offer something to press; dev and unknown have no button,
        // and unknown explains itself with a note about the server connection instead.
        QVERIFY(AccountTexts::hasButton(int(Kind::signedIn)));
        QVERIFY(AccountTexts::hasButton(int(Kind::signedOut)));
        QVERIFY(!AccountTexts::hasButton(int(Kind::dev)));
        QVERIFY(!AccountTexts::hasButton(int(Kind::unknown)));
        QVERIFY(AccountTexts::accountNote(int(Kind::unknown)).contains(u"서버에 연결하지 못해"_qs));
    }
};

OSTREL_TEST(AuthRulesTest)
#include "AuthRulesTest.moc"

/*
 * Tests how error type names from the sign-in service become codes and user messages, and how
 * typed email, password and code are checked. AuthError::from() takes the type text and a flag for
 * session renewal; the AuthInput checks return an empty optional for accepted text and a message
 * otherwise. Messages come in the current UI language, which is shared state: it is set to English
 * before each test and back to Korean afterwards, for tests that rely on Korean.
 */
#include "server/AuthError.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

class AuthErrorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row as well, so the English texts below hold whatever the previous
    // test left behind.
    void init() { Lang::setCurrent(UILang::en); }
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void mapsServiceTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("refreshing");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");

        const QString incorrect = u"Incorrect email or password."_qs;
        const QString tooMany = u"Too many attempts. Please try again later."_qs;
        const QString retry = u"Please try again in a moment."_qs;
        QTest::newRow("exists") << u"UsernameExistsException"_qs << false << u"usernameExists"_qs
                                << u"This email is already registered. Please sign in."_qs;
        QTest::newRow("not confirmed") << u"UserNotConfirmedException"_qs << false << u"notConfirmed"_qs
                                       << u"Your email isn't verified yet. Enter the 6-digit code we emailed you."_qs;
        // The same service type has two readings: wrong credentials while signing in, an ended
        // session while renewing. The flag changes the message, and the code stays notAuthorized.
        QTest::newRow("not authorized, sign-in") << u"NotAuthorizedException"_qs << false << u"notAuthorized"_qs << incorrect;
        QTest::newRow("not authorized, renewal") << u"NotAuthorizedException"_qs << true << u"notAuthorized"_qs
                                                 << u"Your session expired. Please sign in again."_qs;
        // The code differs from a wrong password but the text does not, so the message does not
        // tell whether an address is registered.
        QTest::newRow("no user, same text as wrong password") << u"UserNotFoundException"_qs << false
                                                              << u"userNotFound"_qs << incorrect;
        // The renewal flag is set here and makes no difference: the text is still the sign-in one.
        QTest::newRow("renewing changes nothing else") << u"UserNotFoundException"_qs << true << u"userNotFound"_qs
                                                       << incorrect;
        QTest::newRow("code mismatch") << u"CodeMismatchException"_qs << false << u"codeMismatch"_qs
                                       << u"That code is incorrect. Check the 6-digit code in your email."_qs;
        QTest::newRow("expired code") << u"ExpiredCodeException"_qs << false << u"expiredCode"_qs
                                      << u"This code has expired. Please request a new one."_qs;
        QTest::newRow("password") << u"InvalidPasswordException"_qs << false << u"invalidPassword"_qs
                                  << u"Password must be at least 8 characters."_qs;
        QTest::newRow("parameter") << u"InvalidParameterException"_qs << false << u"invalidParameter"_qs
                                   << u"Please enter a valid email address."_qs;
        // Four service types share one code and one text from here on, a failed code delivery
        // among them.
        QTest::newRow("limit") << u"LimitExceededException"_qs << false << u"tooMany"_qs << tooMany;
        QTest::newRow("requests") << u"TooManyRequestsException"_qs << false << u"tooMany"_qs << tooMany;
        QTest::newRow("failed attempts") << u"TooManyFailedAttemptsException"_qs << false << u"tooMany"_qs << tooMany;
        QTest::newRow("code delivery") << u"CodeDeliveryFailureException"_qs << false << u"tooMany"_qs << tooMany;
        // The part before # is a namespace and does not take part in the match.
        QTest::newRow("namespace") << u"com.amazonaws#UserNotFoundException"_qs << false << u"userNotFound"_qs << incorrect;
        // Taking whatever follows the last # would give an empty name and end as other, so a
        // trailing # has to be passed over.
        QTest::newRow("trailing #") << u"ns#CodeMismatchException#"_qs << false << u"codeMismatch"_qs
                                    << u"That code is incorrect. Check the 6-digit code in your email."_qs;
        QTest::newRow("empty") << QString() << false << u"other"_qs << retry;
        // Nothing is left once the # is gone, so this falls back to other just like an empty type.
        QTest::newRow("only #") << u"#"_qs << false << u"other"_qs << retry;
        // Type names match case-sensitively, so this is not notAuthorized and the renewal flag has
        // no effect.
        QTest::newRow("lower case") << u"notauthorizedexception"_qs << true << u"other"_qs << retry;
        QTest::newRow("unknown") << u"InternalErrorException"_qs << false << u"other"_qs << retry;
    }

    void mapsServiceTypes()
    {
        QFETCH(QString, type);
        QFETCH(bool, refreshing);
        QFETCH(QString, code);
        QFETCH(QString, message);
        const AuthError error = AuthError::from(type, refreshing);
        QCOMPARE(AuthError::toString(error.code), code);
        QCOMPARE(error.message(), message);
    }

    void messageKeepsItsLanguage()
    {
        Lang::setCurrent(UILang::ko);
        const AuthError offline = AuthError::offline();
        QCOMPARE(offline.message(), u"서버에 연결하지 못했습니다. 연결 상태를 확인해 주세요."_qs);
        Lang::setCurrent(UILang::en);
        QCOMPARE(offline.message(), u"서버에 연결하지 못했습니다. 연결 상태를 확인해 주세요."_qs);
        QCOMPARE(AuthError::offline().message(), u"Couldn't reach the server. Check your connection."_qs);
        // Both values come from offline() and differ only by the language they were made in, so
        // equality has to look beyond the code.
        QVERIFY(offline != AuthError::offline());
    }

    void codesFromTextExactly()
    {
        QCOMPARE(AuthError::codeFromString(u"tooMany"_qs), AuthError::Code::tooMany);
        QCOMPARE(AuthError::codeFromString(u"usernameExists"_qs), AuthError::Code::usernameExists);
        // Matching is by exact case. Unknown or empty text gives an empty optional, not a fallback
        // to other.
        QVERIFY(!AuthError::codeFromString(u"TooMany"_qs));
        QVERIFY(!AuthError::codeFromString(QString()));
    }

    void emailProblem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem"); // empty: acceptable

        const QString invalid = u"Please enter a valid email address."_qs;
        // Blank input has its own message, decided after trimming, so spaces, tabs and line breaks
        // alone count as nothing typed.
        QTest::newRow("blanks only") << u" \t\n "_qs << u"Please enter your email."_qs;
        QTest::newRow("padded capitals") << u"  Kim@Example.COM \n"_qs << QString();
        // The trimming covers U+00A0 and U+2028, which pasted text can bring along, and not just
        // ASCII blanks.
        QTest::newRow("no-break space padding") << u"\u00a0a@b.co\u2028"_qs << QString();
        // The next rows give the accepted shape: one @, something before it, no inner space, and a
        // domain with a dot that is at neither end.
        QTest::newRow("domain without dot") << u"a@example"_qs << invalid;
        QTest::newRow("domain starts with dot") << u"a@.example.com"_qs << invalid;
        QTest::newRow("domain ends with dot") << u"a@example.com."_qs << invalid;
        QTest::newRow("empty local part") << u"@example.com"_qs << invalid;
        QTest::newRow("two at signs") << u"a@b@example.com"_qs << invalid;
        QTest::newRow("inner space") << u"a b@example.com"_qs << invalid;
        // The domain has a dot and neither starts nor ends with one, which is enough; its labels
        // are not checked one by one.
        QTest::newRow("double dot passes") << u"a@example..com"_qs << QString();
        QTest::newRow("one-letter host passes") << u"a@b.c"_qs << QString();
    }

    void emailProblem()
    {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        // An accepted address gives an empty optional, turned into an empty string here to match
        // the table.
        QCOMPARE(AuthInput::emailProblem(text).value_or(QString()), problem);
    }

    void passwordProblem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tooShort");
        QTest::newRow("7") << u"abcdefg"_qs << true;
        QTest::newRow("8") << u"abcdefgh"_qs << false;
        // Passwords are not trimmed: eight spaces are eight characters.
        QTest::newRow("8 blanks") << u"        "_qs << false;
        // Length counts visible characters, not QChar units. The accent joins the e before it, so
        // these 8 units make 7 characters, one short.
        QTest::newRow("combining accent counts once") << u"abcde\u0301fg"_qs << true;
        // Three emoji of two units each and two joiners make 8 units, 14 with the six letters, yet
        // the family counts as one character: 6 + 1 = 7.
        QTest::newRow("family emoji counts once")
            << u"abcdef\U0001F468\u200D\U0001F469\u200D\U0001F467"_qs << true;
        // Nine units but eight characters, exactly the minimum.
        QTest::newRow("8 with accent") << u"abcde\u0301fgh"_qs << false;
    }

    void passwordProblem()
    {
        QFETCH(QString, text);
        QFETCH(bool, tooShort);
        const auto problem = AuthInput::passwordProblem(text);
        QCOMPARE(problem.has_value(), tooShort);
        if (problem)
            QCOMPARE(*problem, u"Password must be at least 8 characters."_qs);
    }

    void codeProblem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("six digits") << u"123456"_qs << true;
        // Spaces and tabs around the code are dropped before counting.
        QTest::newRow("blank and tab around") << u" \t123456 \t"_qs << true;
        QTest::newRow("five") << u"12345"_qs << false;
        QTest::newRow("seven") << u"1234567"_qs << false;
        // A line break is not trimmed, so it counts as a seventh character and the code is
        // refused.
        QTest::newRow("line break after") << u"123456\n"_qs << false;
        // A digit here is any character with a numeric value and not just 0 to 9, which is why the
        // full-width, Arabic-Indic, ideograph and ½ rows pass. Code that uses an accepted text
        // cannot assume ASCII digits.
        QTest::newRow("full-width") << u"１２３４５６"_qs << true;
        QTest::newRow("arabic-indic") << u"١٢٣٤٥٦"_qs << true;
        QTest::newRow("numeral ideographs") << u"一二三四五六"_qs << true;
        QTest::newRow("fraction") << u"12345½"_qs << true;
        QTest::newRow("letter") << u"12345a"_qs << false;
        QTest::newRow("empty") << QString() << false;
    }

    void codeProblem()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        const auto problem = AuthInput::codeProblem(text);
        QCOMPARE(!problem.has_value(), accepted);
        if (problem)
            QCOMPARE(*problem, u"Enter the 6-digit code from your email."_qs);
    }

    void cleanCodeKeepsLineBreaks()
    {
        // U+3000, the full-width space, goes along with ordinary spaces and tabs.
        QCOMPARE(AuthInput::cleanCode(u"\u3000 123456\t"_qs), u"123456"_qs);
        // The leading space goes and the line break stays, in step with codeProblem(), which
        // refuses a code followed by one.
        QCOMPARE(AuthInput::cleanCode(u" 123456\n"_qs), u"123456\n"_qs);
    }
};

OSTREL_TEST(AuthErrorTest)
#include "AuthErrorTest.moc"

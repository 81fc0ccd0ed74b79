// Transcript comparison benchmark: two transcripts of nearly 40,000 normalized
// characters each (Hangul words with Latin terms and numbers; the second a
// copy with about 8% of its words changed, written as a pasted transcript with
// timestamps).
//
//   bench_compare generate DIR      writes ours.txt, other.txt and their
//                                   normalized forms ours.norm, other.norm
//   bench_compare run DIR           Compare::run on ours.txt / other.txt
//   bench_compare distance DIR      the edit distance of the .norm files only
//   bench_compare scale N           Compare::run on generated texts of about
//                                   N characters each (for peak-memory runs);
//                                   the edit distance is capped at 40,000
//   bench_compare distance-scale N  the uncapped edit distance of two texts
//                                   of N characters (memory is linear in N)
//
// See bench/compare.sh and bench/README.md.
#include "documents/Compare.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <cstdio>

namespace {

struct Pair
{
    QList<TimedText> ours;
    QString other;
};

QString word(QRandomGenerator &rng)
{
    static const QStringList latin{u"API"_qs, u"server"_qs, u"React"_qs, u"GPU"_qs, u"Q3"_qs, u"KPI"_qs, u"roadmap"_qs};
    const int pick = rng.bounded(100);
    if (pick < 4)
        return latin[rng.bounded(latin.size())];
    if (pick < 7)
        return QString::number(rng.bounded(1, 2030));
    QString w;
    const int syllables = rng.bounded(1, 5);
    for (int i = 0; i < syllables; ++i)
        w += QChar(char16_t(0xAC00 + rng.bounded(0, 400) * 28 + (rng.bounded(3) == 0 ? rng.bounded(1, 28) : 0)));
    return w;
}

// Segments of 6 to 14 words, 3 s apart; the pasted copy changes about 8% of
// the words and opens a timestamped paragraph every 4 segments.
Pair generate(int targetChars, quint32 seed)
{
    QRandomGenerator rng(seed);
    Pair pair;
    QStringList paragraphs;
    QStringList paragraph;
    int chars = 0;
    qint64 ms = 0;
    int segment = 0;
    while (chars < targetChars) {
        QStringList ours;
        QStringList other;
        const int words = rng.bounded(6, 15);
        for (int i = 0; i < words; ++i) {
            const QString w = word(rng);
            ours << w;
            chars += int(Compare::normalize(w).size());
            const int change = rng.bounded(100);
            if (change < 3)
                continue; // dropped
            other << (change < 7 ? word(rng) : w);
            if (change >= 97)
                other << word(rng); // added
        }
        const QString punct = rng.bounded(4) == 0 ? u"?"_qs : u"."_qs;
        pair.ours.append({ms, ours.join(u' ') + punct});
        if (segment % 4 == 0 && !paragraph.isEmpty()) {
            paragraphs << paragraph.join(u' ');
            paragraph.clear();
        }
        if (paragraph.isEmpty()) {
            const qint64 s = ms / 1000;
            paragraph << QStringLiteral("[%1:%2:%3]").arg(s / 3600).arg(s / 60 % 60, 2, 10, QChar(u'0')).arg(s % 60, 2, 10, QChar(u'0'));
        }
        paragraph << other.join(u' ') + punct;
        ms += 3000;
        ++segment;
    }
    paragraphs << paragraph.join(u' ');
    pair.other = paragraphs.join(u'\n');
    return pair;
}

bool writeText(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QString fromScalars(const std::u32string &s)
{
    return QString::fromUcs4(s.data(), qsizetype(s.size()));
}

// ours.txt holds one segment a line: start in ms, a tab, the text.
QList<TimedText> readSegments(const QString &path)
{
    QList<TimedText> out;
    for (const QString &line : readText(path).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(u'\t');
        out.append({line.left(tab).toLongLong(), line.mid(tab + 1)});
    }
    return out;
}

int report(const std::optional<CompareResult> &r, qint64 elapsedMs)
{
    if (!r)
        return 1;
    std::printf("ours %d, other %d, distance %d, truncated %d, rows %lld, %lld ms\n", r->oursChars, r->otherChars,
                r->distance.value_or(-1), int(r->truncated), qlonglong(r->rows.size()), qlonglong(elapsedMs));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const QString arg = args.value(2);
    QElapsedTimer timer;

    if (mode == u"generate"_qs && !arg.isEmpty()) {
        QDir().mkpath(arg);
        // Just under the cap, so that the comparison's distance covers the
        // same whole strings as the Python one.
        const Pair pair = generate(Compare::maxChars - 200, 20240611);
        QStringList lines;
        QStringList texts;
        for (const TimedText &s : pair.ours) {
            lines << QString::number(s.startMs) + u'\t' + s.text;
            texts << s.text;
        }
        QString pasted;
        for (const OtherParagraph &p : Compare::parseOther(pair.other))
            pasted += (pasted.isEmpty() ? QString() : u" "_qs) + p.text;
        const bool ok = writeText(arg + u"/ours.txt"_qs, lines.join(u'\n'))
            && writeText(arg + u"/other.txt"_qs, pair.other)
            && writeText(arg + u"/ours.norm"_qs, fromScalars(Compare::normalize(texts.join(u' '))))
            && writeText(arg + u"/other.norm"_qs, fromScalars(Compare::normalize(pasted)));
        return ok ? 0 : 1;
    }
    if (mode == u"run"_qs && !arg.isEmpty()) {
        const QList<TimedText> ours = readSegments(arg + u"/ours.txt"_qs);
        const QString other = readText(arg + u"/other.txt"_qs);
        timer.start();
        const std::optional<CompareResult> r = Compare::run(ours, other);
        return report(r, timer.elapsed());
    }
    if (mode == u"distance"_qs && !arg.isEmpty()) {
        const std::u32string a = readText(arg + u"/ours.norm"_qs).toStdU32String();
        const std::u32string b = readText(arg + u"/other.norm"_qs).toStdU32String();
        timer.start();
        const std::optional<int> d = Compare::editDistance(a, b);
        std::printf("%d (%lld ms)\n", d.value_or(-1), qlonglong(timer.elapsed()));
        return d ? 0 : 1;
    }
    if (mode == u"scale"_qs && arg.toInt() > 0) {
        const Pair pair = generate(arg.toInt(), 7);
        timer.start();
        return report(Compare::run(pair.ours, pair.other), timer.elapsed());
    }
    if (mode == u"distance-scale"_qs && arg.toInt() > 0) {
        QRandomGenerator rng(11);
        std::u32string a;
        std::u32string b;
        for (int i = 0; i < arg.toInt(); ++i) {
            a.push_back(char32_t(0xAC00 + rng.bounded(400)));
            b.push_back(rng.bounded(10) == 0 ? char32_t(0xAC00 + rng.bounded(400)) : a.back());
        }
        timer.start();
        const std::optional<int> d = Compare::editDistance(a, b);
        std::printf("%d (%lld ms)\n", d.value_or(-1), qlonglong(timer.elapsed()));
        return d ? 0 : 1;
    }
    std::fprintf(stderr, "usage: bench_compare generate|run|distance DIR | scale|distance-scale N\n");
    return 2;
}

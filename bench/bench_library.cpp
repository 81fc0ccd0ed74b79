// The 2 s poll of an unchanged notes list: 2,000 notes as the server sends them,
// decoded afresh for every poll (as each answer is), then handed to the notes
// list model. Prints the time of the main-thread part (the model's comparison),
// the decode (done on a worker thread in the app) and the rows the poll touched,
// which must be zero; exits non-zero when any row was touched.
//
//   bench_library [polls]     default 200
//
// See bench/README.md.
#include "model/library/RecordingListModel.h"
#include "records/JsonReading.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray listAnswer(int count)
{
    QJsonArray list;
    const QDateTime newest(QDate(2026, 12, 17), QTime(9, 0), QTimeZone::utc());
    for (int i = 0; i < count; ++i) {
        QJsonObject r{{u"id"_qs, u"rec-%1"_qs.arg(i, 5, 10, QLatin1Char('0'))},
                      {u"kind"_qs, i % 2 ? u"lecture"_qs : u"meeting"_qs},
                      {u"title"_qs, u"주간 회의 %1 — roadmap review"_qs.arg(i)},
                      {u"status"_qs, u"done"_qs},
                      {u"progress"_qs, u"ready"_qs},
                      {u"transcript_ready"_qs, true},
                      {u"started_at"_qs, newest.addSecs(-qint64(i) * 5400).toString(Qt::ISODate)},
                      {u"ended_at"_qs, newest.addSecs(-qint64(i) * 5400 + 3600).toString(Qt::ISODate)},
                      {u"duration_ms"_qs, 3'600'000},
                      {u"template_id"_qs, u"tpl_meeting"_qs},
                      {u"review_count"_qs, i % 4}};
        if (i % 3 == 0)
            r.insert(u"folder"_qs, u"수업"_qs);
        list.append(r);
    }
    return QJsonDocument(QJsonObject{{u"recordings"_qs, list}}).toJson(QJsonDocument::Compact);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int polls = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const QByteArray answer = listAnswer(2000);

    RecordingListModel model(true);
    int touched = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &a, const QModelIndex &b) { touched += b.row() - a.row() + 1; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int a, int b) {
        touched += b - a + 1;
    });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex &, int a, int b) {
        touched += b - a + 1;
    });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, [&] { ++touched; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { touched += 2000; });

    auto decode = [&] {
        Decoded<RecordingList> list = Json::decode<RecordingList>(answer);
        if (!list) {
            std::fprintf(stderr, "decode failed\n");
            std::exit(2);
        }
        return std::move(list).value().recordings;
    };
    model.setRecordings(decode()); // the first fill
    touched = 0;

    std::vector<double> applyMs;
    std::vector<double> decodeMs;
    QElapsedTimer timer;
    for (int i = 0; i < polls; ++i) {
        timer.start();
        const QList<Recording> fresh = decode();
        decodeMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.start();
        model.setRecordings(fresh);
        applyMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("polls %d, rows %d\n", polls, model.rowCount());
    std::printf("main thread (model update): median %.3f ms, max %.3f ms\n", median(applyMs),
                *std::max_element(applyMs.begin(), applyMs.end()));
    std::printf("decode (worker thread): median %.3f ms, max %.3f ms\n", median(decodeMs),
                *std::max_element(decodeMs.begin(), decodeMs.end()));
    std::printf("rows touched: %d\n", touched);
    return touched == 0 ? 0 : 1;
}

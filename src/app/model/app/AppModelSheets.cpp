#include "AppModel.h"

#include "model/SheetKind.h"

using namespace Qt::StringLiterals;

// A sheet that edits something the model holds starts from the model's copy:
// the context from the running recording's local record while no note is open
// (else from the open note), the template manager from the open note's kind
// and template. The caller's payload wins.
void AppModel::openSheet(int kind, const QVariantMap &payload)
{
    QVariantMap full;
    switch (kind) {
    case SheetKind::Context: {
        const std::optional<Session> &session = m_session->value();
        QString text;
        if (SheetState::contextOnSession(session.has_value(), m_window->selection())) {
            if (const std::optional<LocalRecording> record = m_s.store->get(session->clientId))
                text = record->context.value_or(QString());
        } else if (m_detail->recording()) {
            text = m_detail->recording()->context.value_or(QString());
        }
        full.insert(u"text"_s, text);
        break;
    }
    case SheetKind::Templates:
        if (m_detail->recording())
            full.insert(u"noteKind"_s, m_detail->recording()->kind);
        if (m_detail->document())
            full.insert(u"documentTemplateId"_s, m_detail->document()->templateRef.id);
        break;
    default:
        break;
    }
    full.insert(payload);
    m_sheet->open(kind, full);
}

#pragma once

#include "model/lists/KeyedListModel.h"

#include "records/TemplateRecords.h"

#include <QtQml/qqmlregistration.h>

// One side of the template manager's list, the built-in templates or the
// user's own, keyed by id in the library's order. A row's texts are roles,
// announced again on a language change. Main thread only.
class TemplateRows : public KeyedListModel<TemplateInfo>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by TemplateSheetState")

public:
    enum Role { TemplateIdRole = Qt::UserRole + 1, NameRole, KindLabelRole };
    Q_ENUM(Role)

    enum class Side { builtin, mine };
    explicit TemplateRows(Side side, QObject *parent = nullptr);

    // Shows the templates of `all` that belong on this side.
    void show(const QList<TemplateInfo> &all);
    void retranslate();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const TemplateInfo &t) const override { return t.id; }

private:
    Side m_side;
};

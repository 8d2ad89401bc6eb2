#include "EmployeeNames.h"

#include "DatabaseOperations.h"
#include "Employees.h"

#include <QComboBox>

void FillEmployeeNames(QComboBox *combo)
{
    combo->setEditText(QString());
    combo->clear();
    QString message; // a failed query leaves the list empty; a failed connection has shown its box
    std::unique_ptr<Recordset> rs = Employees::names(message);
    if (!rs)
        return;
    QStringList names;
    for (int row = 0; row < rs->RecordCount(); ++row) {
        const QVariant name = rs->valueAt(row, 0);
        // An employee without a name has nothing to pick him by.
        if (!name.isNull())
            names << FieldText(name, rs->fieldKind(0));
    }
    // Added at once, so that whoever follows the selection sees the whole list.
    combo->addItems(names);
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    rs->Close();
}

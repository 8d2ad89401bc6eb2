#pragma once

#include "PayRules.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

// The payroll rules window (form gzgz): the rule sets, each in force from its month, with the tax method, the
// monthly deduction, the tax table, the contribution rates and base bounds, and what is rounded.
// Super administrators edit and save them; everyone else reads them.
class PayRulesWindow : public QWidget {
    Q_OBJECT
public:
    explicit PayRulesWindow(QWidget *parent = nullptr);

    QListWidget *lstRuleSets;
    QLineEdit *txtMonth;
    QComboBox *cboMethod;
    QLineEdit *txtDeduction;
    QLineEdit *txtMedical, *txtPension, *txtHousing, *txtUnemployment; // in percent
    QLineEdit *txtBaseFloor, *txtBaseCap;
    QComboBox *cboContributionRounding, *cboTaxRounding, *cboNetRounding;
    QTableWidget *grdTaxTable; // 上限 (empty: no bound), 税率 in percent, 速算扣除数
    QPushButton *cmdAdd, *cmdDelete, *cmdAddRow, *cmdDeleteRow, *cmdSave, *cmdClose;

private:
    void buildControls();
    void load();
    void showSet(int index);
    // The boxes back into the set shown; false, with the refusal shown, for an entry it cannot take.
    bool takeSet();
    void addSet();
    void deleteSet();
    void save();
    void listSets();

    QList<PayRules> m_sets;
    int m_shown = -1;
    bool m_editable = false;
};

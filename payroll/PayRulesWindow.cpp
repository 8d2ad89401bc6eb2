/*
 * Edits the pay rule sets, each in force from a month, as a list in memory that is written as a
 * whole on save. m_sets holds the sets and m_shown the index of the one in the controls, or -1.
 * showSet copies a set into the controls; takeSet checks the controls and copies them back, so it
 * must succeed before an edited set is left for another or the list is saved. Entries that cannot
 * be taken are thrown as Refused and told by takeSet. Users other than super administrators can
 * look but not change.
 */
#include "PayRulesWindow.h"

#include "ChildWindow.h"
#include "DatabaseOperations.h"
#include "DbError.h"
#include "Dialogs.h"
#include "GridRows.h"
#include "NamedControl.h"
#include "PayRuleSets.h"
#include "UserLevels.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A refused entry: its message names the field.
struct Refused {
    QString message;
};

// A missing amount becomes empty text, which optionalAmountOf reads back as missing.
QString text(const std::optional<Amount> &amount)
{
    return amount ? amount->toString() : QString();
}

// A fraction of 0.08 is shown as 8; rateOf is the way back.
QString percentText(Amount fraction)
{
    return (fraction * 100).toString();
}

// Throws Refused naming the field, so it is to be called where that is caught, as in takeSet.
Amount amountOf(const QString &field, const QString &typed)
{
    const std::optional<Amount> amount = Amount::parse(typed);
    if (!amount)
        throw Refused{u"“%1”必须是金额。"_qs.arg(field)};
    return *amount;
}

std::optional<Amount> optionalAmountOf(const QString &field, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    return amountOf(field, typed);
}

// A rate typed in percent, as a fraction of 0 to 1 with the amount's four places.
Amount rateOf(const QString &field, const QString &typed)
{
    const Amount percent = amountOf(field, typed);
    if (percent < Amount() || percent > Amount::fromInt(100))
        throw Refused{u"“%1”必须在 0 到 100 之间。"_qs.arg(field)};
    // An amount counts in ten-thousandths, so dividing by 100 must leave no remainder. 8.25 is
    // 82500 units and becomes 825, that is 0.0825; 8.255 is 82550 units, leaves 50 and is refused.
    if (percent.units() % 100 != 0)
        throw Refused{u"“%1”最多有两位小数。"_qs.arg(field)};
    return Amount::fromUnits(percent.units() / 100);
}

QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

QComboBox *choice(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

} // namespace

PayRulesWindow::PayRulesWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"gzgz"_qs);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"工资规则"_qs);
    buildControls();
    m_editable = IsSuperAdministrator();
    // Has to follow buildControls, as it goes through the children, nested ones included. cmdClose
    // stays enabled for everyone, and the list and the table are not disabled here, so that a
    // reader can still move through them.
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPushButton *>(w))
            w->setEnabled(m_editable || w == cmdClose);
    grdTaxTable->setEditTriggers(m_editable ? QAbstractItemView::AllEditTriggers
                                            : QAbstractItemView::NoEditTriggers);
    load();
}

void PayRulesWindow::buildControls()
{
    lstRuleSets = new QListWidget(this);
    lstRuleSets->setObjectName(u"lstRuleSets"_qs);
    cmdAdd = Named(new QPushButton(u"新增"_qs, this), u"cmdAdd"_qs);
    cmdDelete = Named(new QPushButton(u"删除"_qs, this), u"cmdDelete"_qs);
    cmdSave = Named(new QPushButton(u"保存"_qs, this), u"cmdSave"_qs);
    cmdClose = Named(new QPushButton(u"关闭"_qs, this), u"cmdClose"_qs);

    auto *form = new QGroupBox(u"规则"_qs, this);
    txtMonth = lineEdit(u"txtMonth"_qs, form);
    // The entries are spelled by TaxMethodName; showSet selects by the same text and takeSet turns
    // it back with TaxMethodFromName. The rounding boxes work alike, so each pair of functions has
    // to agree.
    cboMethod =
        choice(u"cboMethod"_qs,
               {TaxMethodName(TaxMethod::OldTable), TaxMethodName(TaxMethod::CumulativeWithholding)}, form);
    txtDeduction = lineEdit(u"txtDeduction"_qs, form);
    txtMedical = lineEdit(u"txtMedical"_qs, form);
    txtPension = lineEdit(u"txtPension"_qs, form);
    txtHousing = lineEdit(u"txtHousing"_qs, form);
    txtUnemployment = lineEdit(u"txtUnemployment"_qs, form);
    txtBaseFloor = lineEdit(u"txtBaseFloor"_qs, form);
    txtBaseCap = lineEdit(u"txtBaseCap"_qs, form);
    const QStringList roundings = {RoundingName(Rounding::None), RoundingName(Rounding::ToFen)};
    cboContributionRounding = choice(u"cboContributionRounding"_qs, roundings, form);
    cboTaxRounding = choice(u"cboTaxRounding"_qs, roundings, form);
    cboNetRounding = choice(u"cboNetRounding"_qs, roundings, form);
    auto *fields = new QFormLayout(form);
    fields->addRow(u"生效月份："_qs, txtMonth);
    fields->addRow(u"计税方法："_qs, cboMethod);
    fields->addRow(u"减除费用（每月）："_qs, txtDeduction);
    fields->addRow(u"医疗保险比例（%）："_qs, txtMedical);
    fields->addRow(u"养老保险比例（%）："_qs, txtPension);
    fields->addRow(u"住房公积金比例（%）："_qs, txtHousing);
    fields->addRow(u"失业保险比例（%）："_qs, txtUnemployment);
    fields->addRow(u"缴费基数下限："_qs, txtBaseFloor);
    fields->addRow(u"缴费基数上限："_qs, txtBaseCap);
    fields->addRow(u"缴费取整："_qs, cboContributionRounding);
    fields->addRow(u"个税取整："_qs, cboTaxRounding);
    fields->addRow(u"实发取整："_qs, cboNetRounding);

    auto *table = new QGroupBox(u"税率表"_qs, this);
    // Room for the seven brackets of the monthly tax table.
    grdTaxTable = new GridShowingRows<QTableWidget>(7, 0, 3, table);
    grdTaxTable->setObjectName(u"grdTaxTable"_qs);
    grdTaxTable->setHorizontalHeaderLabels({u"上限"_qs, u"税率（%）"_qs, u"速算扣除数"_qs});
    grdTaxTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    cmdAddRow = Named(new QPushButton(u"添加行"_qs, table), u"cmdAddRow"_qs);
    cmdDeleteRow = Named(new QPushButton(u"删除行"_qs, table), u"cmdDeleteRow"_qs);
    auto *rows = new QHBoxLayout;
    rows->addWidget(cmdAddRow);
    rows->addWidget(cmdDeleteRow);
    rows->addStretch();
    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->addWidget(grdTaxTable);
    tableLayout->addLayout(rows);

    auto *setButtons = new QHBoxLayout;
    setButtons->addWidget(cmdAdd);
    setButtons->addWidget(cmdDelete);
    auto *left = new QVBoxLayout;
    left->addWidget(lstRuleSets);
    left->addLayout(setButtons);
    auto *right = new QVBoxLayout;
    right->addWidget(form);
    right->addWidget(table, 1);
    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(cmdSave);
    commands->addWidget(cmdClose);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 3);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(commands);

    connect(lstRuleSets, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row == m_shown)
            return;
        // What was typed into the set shown stays with it; an entry it cannot take keeps it shown.
        if (m_shown >= 0 && m_editable && !takeSet()) {
            // The selection alone goes back; the typed text stays in the controls to be corrected.
            const QSignalBlocker quiet(lstRuleSets);
            lstRuleSets->setCurrentRow(m_shown);
            return;
        }
        showSet(row);
    });
    connect(cmdAdd, &QPushButton::clicked, this, &PayRulesWindow::addSet);
    connect(cmdDelete, &QPushButton::clicked, this, &PayRulesWindow::deleteSet);
    connect(cmdAddRow, &QPushButton::clicked, this,
            [this] { grdTaxTable->insertRow(grdTaxTable->rowCount()); });
    connect(cmdDeleteRow, &QPushButton::clicked, this, [this] {
        if (grdTaxTable->currentRow() >= 0)
            grdTaxTable->removeRow(grdTaxTable->currentRow());
    });
    connect(cmdSave, &QPushButton::clicked, this, &PayRulesWindow::save);
    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    resize(860, 560);
}

void PayRulesWindow::load()
{
    try {
        m_sets = PayRuleSets::all();
    } catch (const DbError &error) {
        ShowMessage(error.description());
        // save hands over m_sets as the complete list of rules, so it must not run on a list that
        // could not be read.
        for (QPushButton *b : {cmdAdd, cmdDelete, cmdSave})
            b->setEnabled(false);
    }
    listSets();
    showSet(m_sets.isEmpty() ? -1 : 0);
}

void PayRulesWindow::listSets()
{
    // Clearing and selecting would emit currentRowChanged, whose handler calls takeSet. m_shown
    // may by then mean another set than the controls show, as in addSet and deleteSet, and the old
    // entries would be written into it.
    const QSignalBlocker quiet(lstRuleSets);
    lstRuleSets->clear();
    for (const PayRules &set : std::as_const(m_sets))
        lstRuleSets->addItem(set.effectiveMonth + u"  "_qs + TaxMethodName(set.method));
    lstRuleSets->setCurrentRow(m_shown);
}

void PayRulesWindow::showSet(int index)
{
    // An index outside the list, such as the -1 passed for an empty one, shows no set.
    m_shown = index >= 0 && index < m_sets.size() ? index : -1;
    // Without a set, a default one still gives the method and rounding boxes something to select.
    const PayRules set = m_shown >= 0 ? m_sets[m_shown] : PayRules();
    const bool shown = m_shown >= 0;
    txtMonth->setText(shown ? set.effectiveMonth : QString());
    cboMethod->setCurrentText(TaxMethodName(set.method));
    txtDeduction->setText(shown ? set.monthlyDeduction.toString() : QString());
    txtMedical->setText(shown ? percentText(set.medicalRate) : QString());
    txtPension->setText(shown ? percentText(set.pensionRate) : QString());
    txtHousing->setText(shown ? percentText(set.housingRate) : QString());
    txtUnemployment->setText(shown ? percentText(set.unemploymentRate) : QString());
    txtBaseFloor->setText(text(set.baseFloor));
    txtBaseCap->setText(text(set.baseCap));
    cboContributionRounding->setCurrentText(RoundingName(set.contributionRounding));
    cboTaxRounding->setCurrentText(RoundingName(set.taxRounding));
    cboNetRounding->setCurrentText(RoundingName(set.netRounding));
    grdTaxTable->setRowCount(0);
    for (const TaxBracket &row : set.taxTable) {
        const int r = grdTaxTable->rowCount();
        grdTaxTable->insertRow(r);
        // A bracket without an upper limit gets an empty first cell.
        grdTaxTable->setItem(r, 0, new QTableWidgetItem(text(row.upTo)));
        grdTaxTable->setItem(r, 1, new QTableWidgetItem(percentText(row.rate)));
        grdTaxTable->setItem(r, 2, new QTableWidgetItem(row.quickDeduction.toString()));
    }
    // The table stays enabled for readers, so that they can scroll it, while its edit triggers
    // keep them from typing. With no set shown, all three are disabled.
    for (QWidget *w : {static_cast<QWidget *>(txtMonth), static_cast<QWidget *>(cboMethod),
                       static_cast<QWidget *>(grdTaxTable)})
        w->setEnabled(shown && (m_editable || w == grdTaxTable));
}

// A new set is built from the controls and put into m_sets at the very end, so a refused entry
// leaves the one there unchanged. The result is also true when no set is shown, so that callers
// may go on.
bool PayRulesWindow::takeSet()
{
    if (m_shown < 0)
        return true;
    try {
        PayRules set;
        set.effectiveMonth = txtMonth->text().trimmed();
        if (!IsSalaryMonth(set.effectiveMonth))
            throw Refused{u"“生效月份”必须写作 yyyy-MM（例如 2026-12）。"_qs};
        set.method = TaxMethodFromName(cboMethod->currentText()).value_or(TaxMethod::OldTable);
        set.monthlyDeduction = amountOf(u"减除费用"_qs, txtDeduction->text());
        set.medicalRate = rateOf(u"医疗保险比例"_qs, txtMedical->text());
        set.pensionRate = rateOf(u"养老保险比例"_qs, txtPension->text());
        set.housingRate = rateOf(u"住房公积金比例"_qs, txtHousing->text());
        set.unemploymentRate = rateOf(u"失业保险比例"_qs, txtUnemployment->text());
        set.baseFloor = optionalAmountOf(u"缴费基数下限"_qs, txtBaseFloor->text());
        set.baseCap = optionalAmountOf(u"缴费基数上限"_qs, txtBaseCap->text());
        // Compared when both limits are given; equal limits pass.
        if (set.baseFloor && set.baseCap && *set.baseFloor > *set.baseCap)
            throw Refused{u"“缴费基数下限”不能大于“缴费基数上限”。"_qs};
        set.contributionRounding =
            RoundingFromName(cboContributionRounding->currentText()).value_or(Rounding::None);
        set.taxRounding = RoundingFromName(cboTaxRounding->currentText()).value_or(Rounding::ToFen);
        set.netRounding = RoundingFromName(cboNetRounding->currentText()).value_or(Rounding::None);
        // A cell of an added row has no item until something is entered, and reads as empty text.
        const auto cell = [this](int row, int column) {
            const QTableWidgetItem *item = grdTaxTable->item(row, column);
            return item ? item->text().trimmed() : QString();
        };
        for (int r = 0; r < grdTaxTable->rowCount(); ++r) {
            // Messages count rows from 1: row 0 is named 第 1 行.
            const QString where = u"税率表第 %1 行的"_qs.arg(r + 1);
            set.taxTable << TaxBracket{optionalAmountOf(where + u"上限"_qs, cell(r, 0)),
                                       rateOf(where + u"税率"_qs, cell(r, 1)),
                                       amountOf(where + u"速算扣除数"_qs, cell(r, 2))};
        }
        // The table is judged as a whole, so all its rows must have been read by now; an empty
        // text means no fault.
        if (const QString fault = TaxTableFault(set.taxTable); !fault.isEmpty())
            throw Refused{fault};
        m_sets[m_shown] = set;
        return true;
    } catch (const Refused &refused) {
        ShowMessage(refused.message, Dialogs::Ok, Dialogs::Icon::Exclamation);
        return false;
    }
}

void PayRulesWindow::addSet()
{
    // The controls are about to be filled with the new set, so what was typed into the current one
    // is taken first, and a refused entry stops the adding.
    if (!takeSet())
        return;
    // A new set starts as the cumulative withholding in force since 2019, from this month on.
    PayRules set = CumulativeWithholdingRules();
    // Another set may already start in this month; save refuses the pair until one of the months
    // is changed.
    set.effectiveMonth = QDate::currentDate().toString(u"yyyy-MM"_qs);
    m_sets.append(set);
    // Comes before listSets, which selects row m_shown.
    m_shown = int(m_sets.size() - 1);
    listSets();
    showSet(m_shown);
}

void PayRulesWindow::deleteSet()
{
    if (m_shown < 0)
        return;
    if (ShowMessage(u"删除从 %1 起的工资规则吗？"_qs.arg(m_sets[m_shown].effectiveMonth),
                    Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    // The set leaves the list in memory, and the database follows on save. What was typed into it
    // is not checked, as it goes with the set.
    m_sets.removeAt(m_shown);
    m_shown = m_sets.isEmpty() ? -1 : 0;
    listSets();
    showSet(m_shown);
}

void PayRulesWindow::save()
{
    if (!takeSet())
        return;
    QStringList months;
    for (const PayRules &set : std::as_const(m_sets)) {
        // Two sets for one month are refused outright, whereas jumps in a tax table are put to the
        // user as a question. Either way the save stops before anything is written.
        if (months.contains(set.effectiveMonth)) {
            ShowMessage(u"生效月份 %1 有两套规则，每个月份只能有一套。"_qs.arg(set.effectiveMonth),
                        Dialogs::Ok, Dialogs::Icon::Exclamation);
            return;
        }
        months << set.effectiveMonth;
        if (const QString jumps = TaxTableJumps(set.taxTable);
            !jumps.isEmpty() &&
            ShowMessage(u"从 %1 起的规则：%2仍要保存吗？"_qs.arg(set.effectiveMonth, jumps),
                        Dialogs::Yes | Dialogs::No, Dialogs::Icon::Exclamation) != Dialogs::Yes)
            return;
    }
    // Months in the form yyyy-MM sort by date when compared as text: 2025-12 comes before 2026-01.
    std::sort(m_sets.begin(), m_sets.end(),
              [](const PayRules &a, const PayRules &b) { return a.effectiveMonth < b.effectiveMonth; });
    try {
        // Given the full list, including what was added and without what was deleted in the
        // window. On an error the edited sets stay in m_sets for another try.
        PayRuleSets::replaceAll(m_sets);
    } catch (const DbError &error) {
        ShowMessage(error.description());
        return;
    }
    listSets();
    ShowMessage(u"工资规则已保存。已核算过的月份不会自动改变，需要时请在工资信息窗口中重新核算。"_qs);
}

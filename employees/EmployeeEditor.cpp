#include "EmployeeEditor.h"

#include "ChildWindow.h"
#include "DatabaseOperations.h"
#include "DateText.h"
#include "DbError.h"
#include "Departments.h"
#include "Dialogs.h"
#include "EmployeeChecks.h"
#include "Employees.h"
#include "NamedControl.h"
#include "TypableComboBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QDate FirstShownDate(2008, 3, 26);

// A box's limit counts UTF-16 units, so text cut at the limit can end in half of a character beyond
// the Basic Multilingual Plane (an emoji, a rare Chinese character), which would be stored as a
// replacement character. Such halves are dropped as soon as they appear.
void DropHalfCharacters(QLineEdit *box)
{
    const QString text = box->text();
    QString whole;
    int cursor = box->cursorPosition();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pairsOn = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const bool pairsBack = text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate();
        if (!text[i].isSurrogate() || pairsOn || pairsBack)
            whole += text[i];
        else if (i < cursor)
            --cursor;
    }
    if (whole.size() == text.size())
        return;
    box->setText(whole);
    box->setCursorPosition(cursor);
}

} // namespace

EmployeeEditor::EmployeeEditor(const QString &employeeId, QWidget *parent)
    : QWidget(parent), m_employeeId(employeeId)
{
    setObjectName(u"ygxx_tj"_qs);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"员工基本信息"_qs);
    buildEntries();
    buildButtons();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FramePerson);
    layout->addWidget(Frame1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QLineEdit *EmployeeEditor::textBox(const QString &name, int limit, const QString &initialText)
{
    auto *box = new QLineEdit(initialText, FramePerson);
    box->setObjectName(name);
    if (limit > 0)
        box->setMaxLength(limit);
    m_limits.insert(box, box->maxLength());
    connect(box, &QLineEdit::textEdited, box, [box] { DropHalfCharacters(box); });
    return box;
}

QDateEdit *EmployeeEditor::datePicker(const QString &name)
{
    auto *picker = new QDateEdit(FramePerson);
    picker->setObjectName(name);
    picker->setDateRange(FirstPickableDate, LastPickableDate);
    picker->setDate(FirstShownDate);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(u"yyyy-MM-dd"_qs);
    // Code shows dates with the signals blocked, so this hears the operator only.
    connect(picker, &QDateEdit::dateChanged, this, [this, picker] { m_keepsStoredDate[picker] = false; });
    return picker;
}

void EmployeeEditor::buildEntries()
{
    FramePerson = new QGroupBox(u"员工基本信息"_qs, this);
    FramePerson->setObjectName(u"FramePerson"_qs);
    CboBMID = NewTypableComboBox(u"CboBMID"_qs, FramePerson);
    txtYGID = textBox(u"txtYGID"_qs, 8, u"12345678"_qs);
    txtName = textBox(u"txtName"_qs, 12, u"111"_qs);
    CboSex = NewTypableComboBox(u"CboSex"_qs, FramePerson);
    DTPicker1 = datePicker(u"DTPicker1"_qs);
    txtJG = textBox(u"txtJG"_qs, 18, u"11"_qs);
    DTPicker2 = datePicker(u"DTPicker2"_qs);
    txtID = textBox(u"txtID"_qs, 18, u"012345678901234567"_qs);
    txtZhZMM = textBox(u"txtZhZMM"_qs, 18, u"1111"_qs);
    txtXL = textBox(u"txtXL"_qs, 12, u"1111"_qs);
    txtPhone = textBox(u"txtPhone"_qs, 0, u"1111"_qs);
    Text1 = textBox(u"Text1"_qs, 18, u"1111"_qs);

    // Four rows of three labelled entries.
    const QList<std::pair<QString, QWidget *>> entries = {
        {u"所属部门："_qs, CboBMID},       {u"员工ID："_qs, txtYGID},
        {u"姓名："_qs, txtName},           {u"性别："_qs, CboSex},
        {u"出生日期："_qs, DTPicker1},     {u"籍贯："_qs, txtJG},
        {u"进入部门日期："_qs, DTPicker2}, {u"身份证号："_qs, txtID},
        {u"政治面貌："_qs, txtZhZMM},      {u"学  历："_qs, txtXL},
        {u"电   话："_qs, txtPhone},       {u"地址："_qs, Text1},
    };
    auto *grid = new QGridLayout(FramePerson);
    grid->setHorizontalSpacing(8);
    for (int i = 0; i < entries.size(); ++i) {
        const auto &[caption, control] = entries[i];
        auto *label = new QLabel(caption, FramePerson);
        label->setBuddy(control);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        control->setMinimumWidth(control == txtID ? 170 : 130);
        grid->addWidget(label, i / 3, 2 * (i % 3));
        grid->addWidget(control, i / 3, 2 * (i % 3) + 1);
    }
}

void EmployeeEditor::buildButtons()
{
    Frame1 = new QGroupBox(u"员工基本信息维护"_qs, this);
    Frame1->setObjectName(u"Frame1"_qs);
    CmdAdd = Named(new QPushButton(u"添加"_qs, Frame1), u"CmdAdd"_qs);
    CmdSave = Named(new QPushButton(u"保存"_qs, Frame1), u"CmdSave"_qs);
    CmdCancel = Named(new QPushButton(u"取消"_qs, Frame1), u"CmdCancel"_qs);
    CmdExit = Named(new QPushButton(u"退出"_qs, Frame1), u"CmdExit"_qs);
    auto *row = new QHBoxLayout(Frame1);
    for (QPushButton *b : {CmdAdd, CmdSave, CmdCancel, CmdExit})
        row->addWidget(b);

    UseDialogKeys(this, CmdSave, CmdCancel);
    connect(CmdAdd, &QPushButton::clicked, this, &EmployeeEditor::clearForNewEmployee);
    connect(CmdSave, &QPushButton::clicked, this, &EmployeeEditor::save);
    connect(CmdCancel, &QPushButton::clicked, this, &EmployeeEditor::cancel);
    connect(CmdExit, &QPushButton::clicked, this, [this] {
        emit closing();
        CloseChildWindow(this);
    });
}

// The mode is known only once the list has set `flag`, just before showing the editor.
void EmployeeEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Load();
    }
}

void EmployeeEditor::Load()
{
    CboSex->addItems({u"男"_qs, u"女"_qs});
    CboSex->setCurrentIndex(0);
    if (!loadDepartments())
        return;
    if (flag != u"Add") {
        setWindowTitle(u"员工基本信息首页修改"_qs);
        FramePerson->setTitle(u"员工基本信息首页修改"_qs);
        CmdAdd->hide();
        // Who the employee is and where he is filed are not changed here.
        for (QWidget *fixed : {static_cast<QWidget *>(txtYGID), static_cast<QWidget *>(txtName),
                               static_cast<QWidget *>(CboBMID)})
            fixed->setEnabled(false);
        LoadEmployee();
        return;
    }
    setWindowTitle(u"员工基本信息首页添加"_qs);
    FramePerson->setTitle(u"员工基本信息首页添加"_qs);
    QString message;
    m_rs = Employees::openForAdding(message);
    CmdAdd->show();
    CmdAdd->setEnabled(m_rs != nullptr);
    CmdSave->setEnabled(false);
    CmdCancel->setEnabled(false);
    FramePerson->setEnabled(false);
}

// Fills the department list in code order; without a department nothing can be saved.
bool EmployeeEditor::loadDepartments()
{
    QString message;
    std::unique_ptr<Recordset> departments = Departments::inCodeOrder(message);
    if (!departments || departments->RecordCount() == 0) {
        // A failed query has its own words; a failed connection has already been told.
        const QString why = departments ? u"请先建立部门类型！"_qs : message;
        if (!why.isEmpty())
            ShowMessage(why);
        refuseSaving();
        return false;
    }
    const int name = departments->fieldIndex(Departments::NameColumn);
    for (int row = 0; row < departments->RecordCount(); ++row)
        CboBMID->addItem(FieldText(departments->valueAt(row, name)));
    m_departmentCount = CboBMID->count();
    CboBMID->setCurrentIndex(0);
    departments->Close();
    return true;
}

void EmployeeEditor::refuseSaving()
{
    for (QPushButton *b : {CmdAdd, CmdSave, CmdCancel})
        b->setEnabled(false);
}

void EmployeeEditor::LoadEmployee()
{
    const QString id = TrimmedBlanks(m_employeeId);
    QString message;
    m_rs = Employees::findById(id, message);
    if (!m_rs || m_rs->RecordCount() != 1) {
        // Nothing is loaded, so there is no row to save into.
        m_rs.reset();
        CmdSave->setEnabled(false);
        ShowMessage(u"员工信息检索出错！"_qs);
        return;
    }
    CmdSave->setEnabled(true);
    showStoredText(txtYGID, Employees::IdColumn);
    showStoredText(txtName, Employees::NameColumn);
    CboSex->setCurrentText(FieldText(m_rs->value(Employees::SexColumn)));
    showStoredDate(DTPicker1, Employees::BirthDateColumn);
    showStoredText(txtJG, Employees::NativePlaceColumn);
    showStoredText(txtID, Employees::IdCardColumn);
    showStoredText(txtZhZMM, Employees::PoliticalStatusColumn);
    selectStoredDepartment();
    showStoredDate(DTPicker2, Employees::JoinedDepartmentColumn);
    showStoredText(txtXL, Employees::EducationColumn);
    showStoredText(txtPhone, Employees::PhoneColumn);
    showStoredText(Text1, Employees::AddressColumn);
}

// The limits hold for typing: a longer stored value is shown whole, so that a save keeps it.
void EmployeeEditor::showStoredText(QLineEdit *box, const QString &column)
{
    const QString text = FieldText(m_rs->value(column));
    box->setMaxLength(std::max(m_limits.value(box), int(text.size())));
    box->setText(text);
}

// A date the picker cannot show (NULL, or beyond its range) leaves it as it was. Whatever it shows,
// the stored date is written back as it was until the operator changes the picker.
void EmployeeEditor::showStoredDate(QDateEdit *picker, const QString &column)
{
    const std::optional<QDate> date = DateFromVariant(m_rs->value(column));
    const QSignalBlocker quiet(picker);
    if (date && *date >= picker->minimumDate() && *date <= picker->maximumDate())
        picker->setDate(*date);
    m_keepsStoredDate[picker] = true;
}

// A stored department that is no longer a department name stays selectable as an extra entry, so
// that a save writes it back unchanged.
void EmployeeEditor::selectStoredDepartment()
{
    const QString stored = FieldText(m_rs->value(Employees::DepartmentColumn));
    while (CboBMID->count() > m_departmentCount)
        CboBMID->removeItem(CboBMID->count() - 1);
    int index = CboBMID->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        CboBMID->addItem(stored);
        index = CboBMID->count() - 1;
    }
    CboBMID->setCurrentIndex(index);
}

bool EmployeeEditor::ValidateEmployee()
{
    const QString problem = FirstEntryProblem(
        {txtYGID->text(), txtName->text(), CboSex->currentText(), txtID->text(), CboBMID->currentText()});
    if (!problem.isEmpty()) {
        ShowMessage(problem);
        return false;
    }
    if (flag != u"Add")
        return true;
    QString message;
    const std::unique_ptr<Recordset> same = Employees::findById(TrimmedBlanks(txtYGID->text()), message);
    if (!same) {
        // Unknown whether the id is taken: the add waits for a lookup that works.
        if (!message.isEmpty())
            ShowMessage(message);
        return false;
    }
    if (same->RecordCount() > 0) {
        ShowMessage(u"该员工信息已经存在，重复添加!"_qs);
        return false;
    }
    return true;
}

void EmployeeEditor::WriteEmployeeFields()
{
    // The id goes in as it was checked: blanks around it would make a second id that looks the same.
    m_rs->setValue(Employees::IdColumn, TrimmedBlanks(txtYGID->text()));
    m_rs->setValue(Employees::NameColumn, txtName->text());
    m_rs->setValue(Employees::SexColumn, TrimmedBlanks(CboSex->currentText()));
    writeDate(DTPicker1, Employees::BirthDateColumn);
    m_rs->setValue(Employees::NativePlaceColumn, txtJG->text());
    m_rs->setValue(Employees::IdCardColumn, txtID->text());
    m_rs->setValue(Employees::PoliticalStatusColumn, txtZhZMM->text());
    m_rs->setValue(Employees::DepartmentColumn, CboBMID->currentText());
    writeDate(DTPicker2, Employees::JoinedDepartmentColumn);
    m_rs->setValue(Employees::EducationColumn, txtXL->text());
    m_rs->setValue(Employees::PhoneColumn, txtPhone->text());
    m_rs->setValue(Employees::AddressColumn, Text1->text());
}

void EmployeeEditor::writeDate(QDateEdit *picker, const QString &column)
{
    if (!m_keepsStoredDate.value(picker))
        m_rs->setValue(column, picker->date());
}

void EmployeeEditor::clearForNewEmployee()
{
    if (m_departmentCount > 0)
        CboBMID->setCurrentIndex(0);
    txtName->clear();
    CboSex->setCurrentIndex(0);
    for (QLineEdit *box : {txtJG, txtID, txtZhZMM, txtXL, Text1, txtPhone})
        box->clear();
    // Typing starts at the first entry; the focus would otherwise pass from 添加, now disabled, to
    // 退出, which Enter would then press.
    FramePerson->setEnabled(true);
    CboBMID->setFocus(Qt::OtherFocusReason);
    CmdAdd->setEnabled(false);
    CmdSave->setEnabled(true);
    CmdCancel->setEnabled(true);
}

void EmployeeEditor::save()
{
    const bool adding = flag == u"Add";
    if (!m_rs || (!adding && flag != u"Modify") || !ValidateEmployee())
        return;
    if (!adding && ShowMessage(u"您确实要修改这条数据吗?"_qs, Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    try {
        if (adding)
            m_rs->AddNew();
        WriteEmployeeFields();
        m_rs->Update();
    } catch (const DbError &error) {
        // The entries stay in the boxes for another try; the row keeps what is stored.
        m_rs->CancelUpdate();
        ShowMessage(error.description());
        return;
    }
    if (adding) {
        ShowMessage(u"成功添加数据!"_qs);
        CmdAdd->setEnabled(true);
        CmdSave->setEnabled(false);
        CmdCancel->setEnabled(false);
    } else {
        ShowMessage(u"成功更新数据!"_qs);
    }
    emit saved();
}

void EmployeeEditor::cancel()
{
    if (flag != u"Add") {
        LoadEmployee();
        return;
    }
    clearForNewEmployee();
    CmdAdd->setEnabled(true);
}

void EmployeeEditor::closeEvent(QCloseEvent *event)
{
    emit closing();
    if (m_rs)
        m_rs->Close();
    event->accept();
}

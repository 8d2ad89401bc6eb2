// The employee editor on the engine under test, opened from the list as the operator opens it: both
// modes, the checks, the saves and what the list sees of them.
#include "CatalogTest.h"
#include "DateText.h"
#include "EmployeeDesk.h"
#include "EmployeeEditor.h"
#include "EmployeeList.h"
#include "TypeText.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

namespace {

// Differs from the card number AddEmployee stores, so a new employee with this one doesn't collide
// when the test below makes card numbers unique.
const QString Card = u"310101199102030022"_qs;
// What both date pickers show until a stored date or the operator replaces it; adding an employee
// without touching a picker stores this date.
const QDate FirstShownDate(2008, 3, 26);

QStringList items(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The buttons the operator can press.
QStringList usableButtons(const EmployeeEditor *editor)
{
    // Names are collected in a fixed order, CmdAdd, CmdSave, CmdCancel, CmdExit, so a comparison
    // of the lists also pins the editor's state: hidden and disabled buttons are both left out.
    QStringList names;
    for (const QPushButton *b : {editor->CmdAdd, editor->CmdSave, editor->CmdCancel, editor->CmdExit})
        if (b->isVisibleTo(editor) && b->isEnabled())
            names << b->objectName();
    return names;
}

QList<QLineEdit *> textBoxes(const EmployeeEditor *editor)
{
    // The expected texts and length limits in the tests follow this order, in which the phone box
    // is seventh and the address box Text1 is last.
    return {editor->txtYGID,  editor->txtName, editor->txtJG,    editor->txtID,
            editor->txtZhZMM, editor->txtXL,   editor->txtPhone, editor->Text1};
}

QStringList texts(const QList<QLineEdit *> &boxes)
{
    QStringList result;
    for (const QLineEdit *box : boxes)
        result << box->text();
    return result;
}

// What the editor shows, in the table's column order.
QStringList shown(const EmployeeEditor *e)
{
    // Same positions as StoredEmployee, so what is shown and what is stored can be compared with
    // one expected list: 8 is the joining date, 10 the phone.
    return {e->txtYGID->text(),
            e->txtName->text(),
            e->CboSex->currentText(),
            e->DTPicker1->date().toString(Qt::ISODate),
            e->txtJG->text(),
            e->txtID->text(),
            e->txtZhZMM->text(),
            e->CboBMID->currentText(),
            e->DTPicker2->date().toString(Qt::ISODate),
            e->txtXL->text(),
            e->txtPhone->text(),
            e->Text1->text()};
}

} // namespace

// Each test starts with a fresh catalog holding two departments and a new desk. The editor is
// opened through the list, either to add or, with openModify, on a seeded employee 10001. Saves
// are judged by the dialogs recorded in m_dialogs, by StoredEmployee, and by whether the list
// reloaded.
class TstEmployeeEditor : public CatalogTest {
    Q_OBJECT

    std::unique_ptr<EmployeeDesk> m_desk;
    const QString m_longAddress = u"上海市黄浦区南京东路一百二十三号四楼五室"_qs; // longer than the box takes

    // The list searching by name, so that a reload shows as the condition going back to the first.
    EmployeeList *openList()
    {
        EmployeeList *list = m_desk->openList();
        // Works together with listReloaded: a reload puts the condition back to index 0, so an
        // index still at 2 means that the list was not reloaded. A test that asks listReloaded has
        // to open the list through here.
        list->CboQuery->setCurrentIndex(2);
        return list;
    }
    bool listReloaded() const { return m_desk->list()->CboQuery->currentIndex() == 0; }
    EmployeeEditor *openModify(const QVariant &birth = QDate(1990, 5, 1),
                               const QString &department = u"财务部"_qs)
    {
        // The joining date is NULL and the address has 20 characters, two more than its box takes
        // when adding, so tests that go through here also check that neither is altered by loading
        // and saving.
        AddEmployee(*m_catalog, {.id = u"10001"_qs,
                                 .department = department,
                                 .birth = birth,
                                 .joined = QVariant(),
                                 .address = m_longAddress});
        openList();
        EmployeeEditor *editor = m_desk->openEditor(u"10001"_qs);
        // Messages from opening are dropped, so the tests count only what their own steps raise.
        m_dialogs.clear();
        return editor;
    }
    QStringList storedModifyRow(const QString &department = u"财务部"_qs,
                                const QString &birth = u"1990-05-01"_qs) const
    {
        // The row openModify stores, in table order. Tests overwrite single positions with what
        // they changed, such as 9 for the education or 10 for the phone, and expect the rest
        // untouched.
        return {u"10001"_qs, u"张三"_qs, u"男"_qs,     birth,      u"上海"_qs,     u"310101199005010011"_qs,
                u"群众"_qs,  department, u"<null>"_qs, u"本科"_qs, u"021-1234"_qs, m_longAddress};
    }
    static void fillValidEntries(EmployeeEditor *editor, const QString &id)
    {
        // The least that passes the checks on top of a fresh 添加: a five-character id, a name and
        // an 18-character card. Department and sex already have their first entry chosen.
        Retype(editor->txtYGID, id);
        Retype(editor->txtName, u"王小二"_qs);
        Retype(editor->txtID, Card);
    }

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        newCatalog();
        m_desk = std::make_unique<EmployeeDesk>();
        // 02 is stored before 01, so a list that begins with 财务部 is sorted by code and not by
        // insertion.
        AddDepartment(*m_catalog, u"02"_qs, u"人事部"_qs);
        AddDepartment(*m_catalog, u"01"_qs, u"财务部"_qs);
    }
    void cleanup()
    {
        // The windows are destroyed before the catalog they use is dropped.
        m_desk.reset();
        dropCatalog();
    }

    void addModeAfterLoad()
    {
        openList();
        const EmployeeEditor *editor = m_desk->openEditor();
        QCOMPARE(editor->windowTitle(), u"员工基本信息首页添加"_qs);
        QCOMPARE(editor->FramePerson->title(), u"员工基本信息首页添加"_qs);
        QCOMPARE(editor->Frame1->title(), u"员工基本信息维护"_qs);
        QStringList labels;
        for (const QLabel *label : editor->FramePerson->findChildren<QLabel *>())
            labels << label->text();
        QCOMPARE(labels, (QStringList{u"所属部门："_qs, u"员工ID："_qs, u"姓名："_qs, u"性别："_qs,
                                      u"出生日期："_qs, u"籍贯："_qs, u"进入部门日期："_qs, u"身份证号："_qs,
                                      u"政治面貌："_qs, u"学  历："_qs, u"电   话："_qs, u"地址："_qs}));
        // The texts the boxes hold before 添加 is pressed. The id has eight characters, so left as
        // it is it would fail the check for five.
        QCOMPARE(texts(textBoxes(editor)),
                 (QStringList{u"12345678"_qs, u"111"_qs, u"11"_qs, u"012345678901234567"_qs, u"1111"_qs,
                              u"1111"_qs, u"1111"_qs, u"1111"_qs}));
        QList<int> limits;
        for (const QLineEdit *box : textBoxes(editor))
            limits << box->maxLength();
        // The phone box is compared with a plain QLineEdit, meaning it has Qt's default limit and
        // none of its own.
        QCOMPARE(limits, (QList<int>{8, 12, 18, 18, 18, 12, QLineEdit().maxLength(), 18}));
        QCOMPARE(items(editor->CboBMID), (QStringList{u"财务部"_qs, u"人事部"_qs})); // in code order
        QCOMPARE(editor->CboBMID->currentText(), u"财务部"_qs);
        QCOMPARE(items(editor->CboSex), (QStringList{u"男"_qs, u"女"_qs}));
        QCOMPARE(editor->CboSex->currentText(), u"男"_qs);
        for (const QDateEdit *picker : {editor->DTPicker1, editor->DTPicker2}) {
            QCOMPARE(picker->date(), FirstShownDate);
            QVERIFY(picker->calendarPopup());
        }
        QVERIFY(!editor->FramePerson->isEnabled());
        QCOMPARE(usableButtons(editor), (QStringList{u"CmdAdd"_qs, u"CmdExit"_qs}));
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    // Text typed into the department or sex box and confirmed with Enter stays the box's text only.
    void typedTextIsNoNewEntry()
    {
        openList();
        EmployeeEditor *editor = m_desk->openEditor();
        editor->CmdAdd->click();
        // Both boxes accept free text, and an editable QComboBox by default adds confirmed text to
        // its items. A typing error would then be offered as a department or sex, so the items
        // have to stay the same.
        for (QComboBox *combo : {editor->CboBMID, editor->CboSex}) {
            const QStringList before = items(combo);
            combo->clearEditText();
            TypeText(combo, u"销售部"_qs);
            QTest::keyClick(combo, Qt::Key_Return);
            QCOMPARE(items(combo), before);
            QCOMPARE(combo->currentText(), u"销售部"_qs);
        }
    }

    // A save, then 添加 keeping the saved id, which a second save refuses as a duplicate.
    void addSaveAndAddAgain()
    {
        openList();
        EmployeeEditor *editor = m_desk->openEditor();
        editor->CmdAdd->click();
        // 添加 empties the boxes but leaves the id, so saving at once reports the eight-character id
        // and stores nothing.
        QCOMPARE(texts(textBoxes(editor)), (QStringList{u"12345678"_qs, QString(), QString(), QString(),
                                                        QString(), QString(), QString(), QString()}));
        QVERIFY(editor->FramePerson->isEnabled());
        QCOMPARE(usableButtons(editor), (QStringList{u"CmdSave"_qs, u"CmdCancel"_qs, u"CmdExit"_qs}));
        editor->CmdSave->click();
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"员工ID不是5位； "_qs});
        QCOMPARE(EmployeeCount(*m_catalog), 0);

        m_dialogs.clear();
        fillValidEntries(editor, u"20001"_qs);
        // Index 1 is 人事部 in code order, and 女 in the sex box, so the stored row shows that the
        // choice is saved and not the preset entry.
        editor->CboBMID->setCurrentIndex(1);
        editor->CboSex->setCurrentIndex(1);
        editor->DTPicker1->setDate(QDate(1991, 2, 3));
        // The trailing blank is deliberate input: the stored row below still has it, so entries
        // are saved untrimmed.
        TypeText(editor->txtJG, u"杭州 "_qs);
        editor->CmdSave->click();
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"成功添加数据!"_qs});
        QCOMPARE(m_dialogs.messages.first().title, u"Karvelin"_qs);
        // The untouched second picker is stored as the date it shows, 2008-03-26, and the boxes
        // left empty are stored as empty texts, which StoredEmployee would otherwise show as
        // <null>.
        QCOMPARE(StoredEmployee(*m_catalog, u"20001"_qs),
                 (QStringList{u"20001"_qs, u"王小二"_qs, u"女"_qs, u"1991-02-03"_qs, u"杭州 "_qs, Card,
                              QString(), u"人事部"_qs, u"2008-03-26"_qs, QString(), QString(), QString()}));
        // After a save the entries stay visible and the frame enabled, but saving again takes
        // another 添加 first.
        QCOMPARE(usableButtons(editor), (QStringList{u"CmdAdd"_qs, u"CmdExit"_qs}));
        QVERIFY(editor->FramePerson->isEnabled());
        QCOMPARE(editor->txtName->text(), u"王小二"_qs);
        QVERIFY(listReloaded());
        QCOMPARE(m_desk->listedIds(), QStringList{u"20001"_qs});

        m_dialogs.clear();
        editor->CmdAdd->click();
        // The id and the dates survive 添加 while the name is cleared. Id 20001 is therefore still
        // in place for the save below, which is refused without touching the stored row.
        QCOMPARE(editor->txtYGID->text(), u"20001"_qs);
        QCOMPARE(editor->txtName->text(), QString());
        QCOMPARE(editor->DTPicker1->date(), QDate(1991, 2, 3));
        Retype(editor->txtName, u"王小三"_qs);
        Retype(editor->txtID, Card);
        editor->CmdSave->click();
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"该员工信息已经存在，重复添加!"_qs});
        QCOMPARE(EmployeeCount(*m_catalog), 1);
        QCOMPARE(usableButtons(editor), (QStringList{u"CmdSave"_qs, u"CmdCancel"_qs, u"CmdExit"_qs}));
    }

    void cancelInAddMode()
    {
        openList();
        EmployeeEditor *editor = m_desk->openEditor();
        editor->CmdAdd->click();
        TypeText(editor->txtName, u"王小二"_qs);
        editor->CboSex->setCurrentIndex(1);
        editor->CmdCancel->click();
        // 取消 clears the text and puts the sex box back to its first entry, but doesn't leave add
        // mode: saving and cancelling remain possible beside 添加.
        QCOMPARE(editor->txtName->text(), QString());
        QCOMPARE(editor->CboSex->currentText(), u"男"_qs);
        QCOMPARE(usableButtons(editor),
                 (QStringList{u"CmdAdd"_qs, u"CmdSave"_qs, u"CmdCancel"_qs, u"CmdExit"_qs}));
    }

    // Enter saves, from any entry; Esc cancels; a button with the focus is pressed by Enter itself.
    // After 添加 the typing starts in the first entry.
    void enterSavesAndEscCancels()
    {
        openList();
        EmployeeEditor *editor = m_desk->openEditor();
        QCOMPARE(QApplication::focusWidget(), editor->CmdAdd);
        QTest::keyClick(editor->CmdAdd, Qt::Key_Return);
        QVERIFY(editor->FramePerson->isEnabled());
        // The department box is editable, so the focus may sit on the line edit inside it as well
        // as on the box itself.
        QVERIFY(editor->CboBMID->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == editor->CboBMID);

        fillValidEntries(editor, u"20001"_qs);
        // A line edit, a combo box and a date picker handle keys differently and could each
        // swallow Esc, so one of each is tried.
        for (QWidget *entry :
             std::initializer_list<QWidget *>{editor->txtID, editor->CboSex, editor->DTPicker2}) {
            entry->setFocus();
            // The key goes to whichever widget really has the focus, which for a combo box or date
            // picker can be a child of the entry.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(editor->txtName->text(), QString()); // 取消 cleared what was typed
            // Filled again after each 取消, so the next round has something to clear and the Enter
            // below finds valid entries.
            fillValidEntries(editor, u"20001"_qs);
        }
        QCOMPARE(EmployeeCount(*m_catalog), 0);
        // The keypad's Enter is a different key code from Return, and it has to save as well.
        QTest::keyClick(editor->txtName, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"成功添加数据!"_qs});
        QCOMPARE(EmployeeCount(*m_catalog), 1);

        // Neither key presses a button that is disabled: after the save, 保存 and 取消 are.
        m_dialogs.clear();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape})
            QTest::keyClick(editor->txtName, key);
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
        QCOMPARE(editor->txtName->text(), u"王小二"_qs);

        // Enter on 退出 leaves.
        editor->CmdExit->setFocus();
        QTest::keyClick(editor->CmdExit, Qt::Key_Return);
        // The editor is removed by a deferred delete, so those events are sent before the desk is
        // searched for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_desk->editor(), nullptr);
    }

    // A department that is no longer a department name is shown and written back as it is stored.
    void modifyKeepsTheStoredDepartment_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QStringList>("listed");
        // The departments of the table come first in code order; a stored name that is not among
        // them is appended, so that the box can show it.
        QTest::newRow("a department") << u"财务部"_qs << QStringList{u"财务部"_qs, u"人事部"_qs};
        QTest::newRow("a former department")
            << u"旧部门"_qs << QStringList{u"财务部"_qs, u"人事部"_qs, u"旧部门"_qs};
    }
    void modifyKeepsTheStoredDepartment()
    {
        QFETCH(QString, department);
        QFETCH(QStringList, listed);
        EmployeeEditor *editor = openModify(QDate(1990, 5, 1), department);
        QCOMPARE(editor->windowTitle(), u"员工基本信息首页修改"_qs);
        QCOMPARE(editor->FramePerson->title(), u"员工基本信息首页修改"_qs);
        QCOMPARE(usableButtons(editor), (QStringList{u"CmdSave"_qs, u"CmdCancel"_qs, u"CmdExit"_qs}));
        // In modify mode the id, name and department are fixed; the other entries can be changed.
        for (const QWidget *fixed : QList<QWidget *>{editor->txtYGID, editor->txtName, editor->CboBMID})
            QVERIFY(!fixed->isEnabled());
        QVERIFY(editor->txtPhone->isEnabled() && editor->DTPicker2->isEnabled() &&
                editor->CboSex->isEnabled());
        QStringList expected = storedModifyRow(department);
        expected[8] = FirstShownDate.toString(Qt::ISODate); // a NULL date leaves the picker as it was
        // The 20-character address has to appear whole, although its box is limited to 18
        // characters when adding.
        QCOMPARE(shown(editor), expected);
        QCOMPARE(items(editor->CboBMID), listed);

        Retype(editor->txtPhone, u"139"_qs);
        // The answer is queued before the click, because the save asks its question while the
        // click is being handled.
        m_dialogs.answers.enqueue(Dialogs::Yes);
        editor->CmdSave->click();
        QCOMPARE(m_dialogs.messageTexts(), (QStringList{u"您确实要修改这条数据吗?"_qs, u"成功更新数据!"_qs}));
        const ScriptedDialogs::Message &question = m_dialogs.messages.first();
        QCOMPARE(question.buttons, Dialogs::Yes | Dialogs::No);
        QCOMPARE(question.icon, Dialogs::Icon::None);
        expected = storedModifyRow(department);
        // Only the phone differs. The joining date is still NULL although its picker showed
        // 2008-03-26, and the long address is not cut.
        expected[10] = u"139"_qs;
        QCOMPARE(StoredEmployee(*m_catalog, u"10001"_qs), expected);
        QVERIFY(listReloaded());

        // The editor stays on the row, which can be changed and saved again.
        Retype(editor->txtPhone, u"140"_qs);
        m_dialogs.answers.enqueue(Dialogs::Yes);
        editor->CmdSave->click();
        expected[10] = u"140"_qs;
        QCOMPARE(StoredEmployee(*m_catalog, u"10001"_qs), expected);
    }

    void modifyAnsweredNo()
    {
        EmployeeEditor *editor = openModify();
        Retype(editor->txtPhone, u"139"_qs);
        m_dialogs.answers.enqueue(Dialogs::No);
        editor->CmdSave->click();
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"您确实要修改这条数据吗?"_qs});
        // No leaves the stored row alone, keeps the typed phone for another try and doesn't reload
        // the list.
        QCOMPARE(StoredEmployee(*m_catalog, u"10001"_qs), storedModifyRow());
        QCOMPARE(editor->txtPhone->text(), u"139"_qs);
        QVERIFY(!listReloaded());
    }

    void cancelInModifyBringsBackTheStoredValues()
    {
        EmployeeEditor *editor = openModify();
        // Taken before any change, so the comparison after 取消 covers the twelve entries, including
        // those not edited here.
        const QStringList before = shown(editor);
        Retype(editor->txtJG, u"北京"_qs);
        Retype(editor->Text1, u"别处"_qs);
        editor->CboSex->setCurrentIndex(1);
        editor->DTPicker1->setDate(QDate(1980, 1, 1));
        editor->CmdCancel->click();
        QCOMPARE(shown(editor), before);
        QCOMPARE(StoredEmployee(*m_catalog, u"10001"_qs), storedModifyRow());
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    // A NULL date stays NULL through a save unless the operator picks a date.
    void storedNullDates_data()
    {
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("birth");
        QTest::newRow("left alone") << false << u"<null>"_qs;
        QTest::newRow("picked") << true << u"1985-01-02"_qs;
    }
    void storedNullDates()
    {
        QFETCH(bool, picked);
        QFETCH(QString, birth);
        EmployeeEditor *editor = openModify(QVariant());
        // The picker can't show NULL, so it stays at its first date. The save must not take that
        // shown date for a choice of the operator.
        QCOMPARE(editor->DTPicker1->date(), FirstShownDate);
        if (picked)
            editor->DTPicker1->setDate(QDate(1985, 1, 2));
        Retype(editor->txtXL, u"硕士"_qs);
        m_dialogs.answers.enqueue(Dialogs::Yes);
        editor->CmdSave->click();
        QStringList expected = storedModifyRow(u"财务部"_qs, birth);
        expected[9] = u"硕士"_qs;
        QCOMPARE(StoredEmployee(*m_catalog, u"10001"_qs), expected);
    }

    // A stored date goes back as it was unless the operator changes its picker, which takes dates
    // long before 1752 as well; one it cannot show leaves the picker as it was.
    void storedDatesAreKeptUnlessPicked_data()
    {
        QTest::addColumn<QDate>("stored");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QDate>("picked"); // invalid: the picker is left alone
        // A Qt date edit starts at 14 September 1752 by default, so showing 1700 needs a lower
        // limit set on the picker.
        QTest::newRow("before the default first day") << QDate(1700, 1, 1) << QDate(1700, 1, 1) << QDate();
        QTest::newRow("the first day a picker shows") << QDate(100, 1, 1) << QDate(100, 1, 1) << QDate();
        QTest::newRow("the last day a picker shows") << QDate(9999, 12, 31) << QDate(9999, 12, 31) << QDate();
        // The year 50 lies below the picker's first day, 0100-01-01, so 2008-03-26 is shown
        // instead. Saving must still write back 0050-06-15 and not the date on screen.
        QTest::newRow("before any picker") << QDate(50, 6, 15) << FirstShownDate << QDate();
        QTest::newRow("picked before the default first day")
            << QDate(1990, 5, 1) << QDate(1990, 5, 1) << QDate(1650, 7, 8);
    }
    void storedDatesAreKeptUnlessPicked()
    {
        QFETCH(QDate, stored);
        QFETCH(QDate, shown);
        QFETCH(QDate, picked);
        EmployeeEditor *editor = openModify(stored);
        QCOMPARE(editor->DTPicker1->date(), shown);
        if (picked.isValid())
            editor->DTPicker1->setDate(picked);
        Retype(editor->txtPhone, u"021-5555"_qs);
        m_dialogs.answers.enqueue(Dialogs::Yes);
        editor->CmdSave->click();
        QCOMPARE(m_dialogs.messageTexts(), (QStringList{u"您确实要修改这条数据吗?"_qs, u"成功更新数据!"_qs}));
        // The picked date is expected when there is one, otherwise the stored date, even where the
        // picker showed another.
        QStringList expected = storedModifyRow(u"财务部"_qs, DateText(picked.isValid() ? picked : stored));
        expected[10] = u"021-5555"_qs;
        QCOMPARE(StoredEmployee(*m_catalog, u"10001"_qs), expected);
    }

    // The boxes without a limit of their own store what they hold, however long.
    void unlimitedBoxesStoreLongTexts()
    {
        EmployeeEditor *editor = openModify();
        // 71 characters, far beyond the 18 that other boxes allow; the sex text below is neither
        // of the two items in its list.
        const QString phone = u"021-1234 转 "_qs + QString(60, u'9');
        const QString sex = u"男（未填写完整的说明）"_qs;
        Retype(editor->txtPhone, phone);
        editor->CboSex->setEditText(sex);
        m_dialogs.answers.enqueue(Dialogs::Yes);
        editor->CmdSave->click();
        QCOMPARE(m_dialogs.messageTexts(), (QStringList{u"您确实要修改这条数据吗?"_qs, u"成功更新数据!"_qs}));
        QStringList expected = storedModifyRow();
        expected[2] = sex;
        expected[10] = phone;
        QCOMPARE(StoredEmployee(*m_catalog, u"10001"_qs), expected);
    }

    void modifyWithoutAStoredRow()
    {
        AddEmployee(*m_catalog, {.id = u"10001"_qs});
        openList();
        // The row is deleted after the list has loaded, so the list still shows it and it can be
        // picked, but the editor finds nothing to load.
        m_catalog->exec(u"delete from 员工基本信息表"_qs);
        EmployeeEditor *editor = m_desk->openEditor(u"10001"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"员工信息检索出错！"_qs});
        QCOMPARE(editor->txtYGID->text(), u"12345678"_qs);
        // With no row loaded there is nothing to save, so 保存 is not usable, and the id box keeps
        // its initial text.
        QCOMPARE(usableButtons(editor), (QStringList{u"CmdCancel"_qs, u"CmdExit"_qs}));
    }

    void withoutDepartmentsNothingIsSaved_data()
    {
        QTest::addColumn<bool>("modify");
        QTest::newRow("add") << false;
        QTest::newRow("modify") << true;
    }
    void withoutDepartmentsNothingIsSaved()
    {
        QFETCH(bool, modify);
        // Takes away the two departments that init stored. The employee is still added with the
        // name 财务部, which shows that the editor looks for departments in their own table.
        m_catalog->exec(u"delete from 部门表"_qs);
        AddEmployee(*m_catalog, {.id = u"10001"_qs});
        openList();
        EmployeeEditor *editor = m_desk->openEditor(modify ? u"10001"_qs : QString());
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"请先建立部门类型！"_qs});
        // The title gets neither 添加 nor 修改: the editor stops before entering a mode, and leaving
        // is the one thing it offers.
        QCOMPARE(editor->windowTitle(), u"员工基本信息"_qs);
        QCOMPARE(usableButtons(editor), QStringList{u"CmdExit"_qs});
        QCOMPARE(editor->txtYGID->text(), u"12345678"_qs);
    }

    // A save the database refuses is told, and the entries stay for another try.
    void refusedSaveKeepsTheEntries()
    {
        AddEmployee(*m_catalog, {.id = u"10001"_qs});
        // The index makes the database refuse a repeated card number. The id 20002 is new, so the
        // refusal doesn't come from the check for an existing employee.
        m_catalog->exec(u"create unique index 身份证号唯一 on 员工基本信息表 (身份证号)"_qs);
        openList();
        EmployeeEditor *editor = m_desk->openEditor();
        editor->CmdAdd->click();
        fillValidEntries(editor, u"20002"_qs);
        Retype(editor->txtID, u"310101199005010011"_qs); // the stored employee's card
        editor->CmdSave->click();
        QCOMPARE(m_dialogs.messages.size(), 1);
        // The wording comes from the database engine, so the test requires one message that is not
        // the success text.
        QVERIFY(m_dialogs.messages.first().text != u"成功添加数据!"_qs);
        QCOMPARE(EmployeeCount(*m_catalog), 1);
        QCOMPARE(editor->txtYGID->text(), u"20002"_qs);
        QCOMPARE(usableButtons(editor), (QStringList{u"CmdSave"_qs, u"CmdCancel"_qs, u"CmdExit"_qs}));

        m_dialogs.clear();
        // Only the card is retyped: the id, name and mode survived the refusal, and the second
        // save goes through.
        Retype(editor->txtID, Card);
        editor->CmdSave->click();
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"成功添加数据!"_qs});
        QCOMPARE(EmployeeCount(*m_catalog), 2);
    }

    void closingEnablesTheList_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("退出") << false;
        QTest::newRow("close box") << true;
    }
    void closingEnablesTheList()
    {
        QFETCH(bool, closeBox);
        const EmployeeList *list = openList();
        EmployeeEditor *editor = m_desk->openEditor();
        QVERIFY(!list->isEnabled());
        // The close box goes through the MDI frame and not through 退出, so enabling the list again
        // must not depend on the button.
        if (closeBox)
            qobject_cast<QMdiSubWindow *>(editor->parentWidget())->close();
        else
            editor->CmdExit->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(list->isEnabled());
        QCOMPARE(m_desk->editor(), nullptr);
        // Only the list's frame may remain; an empty frame left behind by the editor would make
        // this 2.
        QCOMPARE(m_desk->area.subWindowList().size(), 1);
    }
};

QTEST_MAIN(TstEmployeeEditor)
#include "tst_employee_editor.moc"

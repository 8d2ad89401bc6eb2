// The user administration on the engine under test, opened from the main window and driven through
// its named controls, with scripted boxes.
#include "DbError.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "PasswordHash.h"
#include "RecordsetGrid.h"
#include "TestUsers.h"
#include "TestWindows.h"
#include "TypeText.h"
#include "UserAdministration.h"
#include "UserGrid.h"
#include "Users.h"
#include "WindowRegistry.h"
#include "WindowTest.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

const QString OnlySuperAdministrators = u"只有超级管理员才能添加、删除用户或修改其他用户的密码！"_qs;
const QString InvalidLevel = u"请选择合法的职位!"_qs;
const QString DuplicateName = u"库里已经有改用名,请输入新的用户名称!"_qs;
const QString PasswordsDiffer = u"输入的密码二次不一致,请确认!"_qs;
const QString LastSuperAdministrator = u"不能删除唯一一个超级管理员!"_qs;

// For 张三 this gives 您确认要删除 用户:张三的相关信息?. deleteUser() recognises a question by the beginning of
// this text, so the two must change together.
QString DeleteQuestion(const QString &name)
{
    return u"您确认要删除 用户:"_qs + name + u"的相关信息?"_qs;
}

// Gives an empty name when nothing has the focus, so a comparison fails with a readable result
// instead of a crash.
QString FocusedName()
{
    const QWidget *focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
}

// The controls of an open user administration, and the grid as the user sees it.
struct UserWindow {
    // Null once the window is destroyed; the control pointers below are not reset and must not be
    // used after that.
    QPointer<QWidget> window;
    QLineEdit *name = nullptr;
    QLineEdit *password[2] = {};
    QComboBox *level = nullptr;
    QPushButton *add = nullptr;
    QPushButton *del = nullptr;
    QPushButton *cancel = nullptr;
    RecordsetGrid *grid = nullptr;

    static UserWindow of(QWidget *window)
    {
        UserWindow w;
        w.window = window;
        w.name = ControlOf<QLineEdit>(window, u"UsrUserName"_qs);
        w.password[0] = ControlOf<QLineEdit>(window, u"txtPws1(0)"_qs);
        w.password[1] = ControlOf<QLineEdit>(window, u"txtPws1(1)"_qs);
        w.level = ControlOf<QComboBox>(window, u"ComUserLevel"_qs);
        w.add = ControlOf<QPushButton>(window, u"IsBAddUser"_qs);
        w.del = ControlOf<QPushButton>(window, u"IsBDel"_qs);
        w.cancel = ControlOf<QPushButton>(window, u"IsBCancel"_qs);
        w.grid = ControlOf<RecordsetGrid>(window, u"dgUser"_qs);
        return w;
    }

    // The model column of a field, whose name heads it in the grid's own model.
    int column(const QString &field) const
    {
        // The grid's own model is headed by field names, its header view by the captions the user
        // reads; this search needs the former. Case is ignored, so "UserName" also finds
        // "username".
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) ==
                0)
                return c;
        // Ends the whole run, since a missing column would make every later index meaningless. It
        // does not return, so the function needs no value here.
        qFatal("no column %s", qPrintable(field));
    }
    QModelIndex cell(const QString &userName, const QString &field) const
    {
        // Gives the first row with exactly this name, or an invalid index when there is none.
        // Fetch the cell again after anything that rebinds the grid, as rows may have moved.
        const int nameColumn = column(u"UserName"_qs);
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->model()->index(row, nameColumn).data().toString() == userName)
                return grid->model()->index(row, column(field));
        return {};
    }
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            names << grid->model()->index(row, column(u"UserName"_qs)).data().toString();
        // Sorted so that a comparison with the table depends on the names alone, not on the order
        // of the grid's rows.
        names.sort();
        return names;
    }
    // What a cell shows on screen: the text its delegate paints.
    QString shownText(const QModelIndex &index) const
    {
        // A delegate can replace the text while painting, so this may differ from the cell's data.
        // The grid's delegates must derive from QStyledItemDelegate for the cast to succeed.
        auto *delegate = qobject_cast<QStyledItemDelegate *>(grid->itemDelegateForIndex(index));
        return delegate->displayText(index.data(), grid->locale());
    }
    // A click on the user's row makes it current, as it does for the recordset.
    void select(const QString &userName) const
    {
        // visualRect is in the viewport's coordinates, hence the click on the viewport. A real
        // click also takes the focus from the box that had it, which sets off that box's leave
        // check; setCurrentIndex alone would not.
        const QModelIndex index = cell(userName, u"UserName"_qs);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }
    // The editor the grid opens on the user's password cell, or nullptr when it refuses.
    QLineEdit *editPassword(const QString &userName) const
    {
        // The row is made current first and the index fetched afterwards, because the click can
        // cause a rebind. While an editor is open, indexWidget returns it; a refused edit leaves
        // none.
        select(userName);
        const QModelIndex index = cell(userName, u"PassWord"_qs);
        grid->edit(index);
        return qobject_cast<QLineEdit *>(grid->indexWidget(index));
    }
    void fill(const QString &userName, const QString &first, const QString &second,
              const QString &levelText) const
    {
        TypeText(name, userName);
        TypeText(password[0], first);
        TypeText(password[1], second);
        // A null text keeps the level the box opened with. Otherwise the box is emptied first, so
        // that the typed text does not join what is already there.
        if (!levelText.isNull()) {
            level->clearEditText();
            TypeText(level, levelText);
        }
    }
};

// The grid's own warning when an edit it was asked for is refused.
void ExpectRefusedEdit()
{
    QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
}

void Finish(QLineEdit *editor, Qt::Key key)
{
    QTest::keyClick(editor, key);
    QCoreApplication::processEvents(); // the delegate commits and closes its editor queued
}

} // namespace

// Works on a new catalog and main window for each test and data row. A test drives the named
// controls, then compares three things: the boxes recorded in m_dialogs, the rows the grid shows
// and the rows of tblUser. Answers to questions are queued in m_dialogs.answers before the click
// that asks.
class TstUserAdmin : public WindowTest {
    Q_OBJECT

    UserWindow open() { return UserWindow::of(openChild(u"menu_jia"_qs)); }
    QStringList storedNames() const { return StoredUserNames(*m_catalog); }

private slots:
    void initTestCase()
    {
        KARVELIN_REQUIRE_ENGINE();
        RegisterWindow(u"menu_jia"_qs, [] { return new UserAdministration; });
    }
    void init()
    {
        newCatalog();
        // One user of each level: 1 is 超级管理员, 2 is 管理员 and 3 is 普通用户. Being the only one of level
        // 1, admin cannot be deleted unless a test adds another.
        AddUser(*m_catalog, u"admin"_qs, u"Secret-1"_qs, 1);
        AddUser(*m_catalog, u"张三"_qs, u"pass 3"_qs, 3);
        AddUser(*m_catalog, u"李四"_qs, u"li-4"_qs, 2);
        openMainWindow(u"admin"_qs);
    }
    void cleanup()
    {
        // Closing a window can still write, as passwordTypedWhenClosing shows, so the catalog is
        // dropped only afterwards.
        closeWindows();
        dropCatalog();
    }

    void controlsAndColumns()
    {
        const UserWindow w = open();
        QCOMPARE(w.window->windowTitle(), u"系统用户设置"_qs);
        const QStringList captions = {u"用户名:"_qs, u"用户密码:"_qs, u"在输入一次:"_qs, u"用户级别:"_qs,
                                      u"您可以直接修改表格中的密码来更改对应用户的密码!"_qs};
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(ControlOf<QLabel>(w.window, u"lbl"_qs, i)->text(), captions[i]);
        QCOMPARE(w.add->text(), u"新增"_qs);
        QCOMPARE(w.del->text(), u"删除"_qs);
        QCOMPARE(w.cancel->text(), u"取消"_qs);
        QVERIFY(w.level->isEditable());
        QCOMPARE(w.level->currentText(), u"普通用户"_qs);
        // The list offers two of the three levels; 管理员 is accepted too but has to be typed, as in
        // the first row of addUser_data.
        QCOMPARE(w.level->count(), 2);
        QCOMPARE(w.level->itemText(0), u"普通用户"_qs);
        QCOMPARE(w.level->itemText(1), u"超级管理员"_qs);
        for (QLineEdit *box : {w.name, w.password[0], w.password[1]})
            QCOMPARE(box->text(), QString());
        TypeText(w.password[0], u"ab c"_qs);
        // Four characters, four asterisks: the blank is counted too.
        QCOMPARE(w.password[0]->displayText(), u"****"_qs);

        // A fixed frame in the main window's work area, with a close box only.
        auto *frame = qobject_cast<QMdiSubWindow *>(w.window->parentWidget());
        QVERIFY(frame);
        // Equal smallest and largest sizes are what keep the user from resizing the frame.
        QCOMPARE(frame->minimumSize(), frame->maximumSize());
        QVERIFY(!(frame->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(frame->windowFlags() & Qt::WindowCloseButtonHint);

        QCOMPARE(w.grid->windowTitle(), u"系统用户信息设置"_qs);
        const QHeaderView *header = w.grid->horizontalHeader();
        // Grid and header work on different models, so each gets a tester. They watch until the
        // end of the test and report a breach of the model rules as a test failure.
        QAbstractItemModelTester gridModel(w.grid->model(),
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester headerModel(header->model(),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList shownColumns;
        // Goes through the sections as they stand on screen and translates each position into the
        // model's column, so a moved column would be noticed as well as a hidden one.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                shownColumns << header->model()->headerData(logical, Qt::Horizontal).toString();
        }
        QCOMPARE(shownColumns, (QStringList{u"用户名"_qs, u"密码"_qs, u"用户级别"_qs}));
        QCOMPARE(w.shownNames(), storedNames());
        for (const QString &user : storedNames()) {
            QCOMPARE(w.shownText(w.cell(user, u"PassWord"_qs)), MaskedPasswordDelegate::Mask);
            // The level is painted as it is stored; only the password column is masked.
            QCOMPARE(w.shownText(w.cell(user, u"UserLevel"_qs)),
                     w.cell(user, u"UserLevel"_qs).data().toString());
        }
    }

    void addUser_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // The null text is passed on to fill(), which then does not touch the level box.
        QTest::addColumn<QString>("level"); // a null text leaves the box as it opened
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("storedLevel"); // 0: nothing stored
        QTest::addColumn<QString>("focus");   // where a refusal puts the focus

        // This level is missing from the drop-down list but valid when typed, and is stored as 2.
        QTest::newRow("管理员 typed")
            << u"王五"_qs << u"w 5"_qs << u"w 5"_qs << u"管理员"_qs << QStringList() << 2 << QString();
        QTest::newRow("the level the box starts with")
            << u"Wang"_qs << u"x"_qs << u"x"_qs << QString() << QStringList() << 3 << QString();
        // Two empty passwords agree and are accepted; even then a hash is stored, not an empty
        // value.
        QTest::newRow("empty passwords")
            << u"王五"_qs << QString() << QString() << u"超级管理员"_qs << QStringList() << 1 << QString();
        // An empty name is not refused: it gives a row of level 3 like any other name.
        QTest::newRow("empty name") << u""_qs << u"x"_qs << u"x"_qs << QString() << QStringList() << 3
                                    << QString();
        // The level must match to the letter. Without the trailing blank the same text is level 1,
        // as two rows above.
        QTest::newRow("level with a trailing blank") << u"王五"_qs << u"x"_qs << u"x"_qs << u"超级管理员 "_qs
                                                     << QStringList{InvalidLevel} << 0 << u"ComUserLevel"_qs;
        // Blanks count in this comparison: "abc" and "abc " differ.
        QTest::newRow("passwords differ") << u"王五"_qs << u"abc"_qs << u"abc "_qs << u"管理员"_qs
                                          << QStringList{PasswordsDiffer} << 0 << u"txtPws1(0)"_qs;
        // ADMIN collides with the stored admin, so case does not make a new name.
        QTest::newRow("name in the grid, in other letters")
            << u"ADMIN"_qs << u"x"_qs << u"x"_qs << QString() << QStringList{DuplicateName} << 0
            << u"UsrUserName"_qs;
        QTest::newRow("Chinese name in the grid") << u"张三"_qs << u"x"_qs << u"x"_qs << QString()
                                                  << QStringList{DuplicateName} << 0 << u"UsrUserName"_qs;
    }
    void addUser()
    {
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, level);
        QFETCH(QStringList, messages);
        QFETCH(int, storedLevel);
        QFETCH(QString, focus);
        const QStringList before = storedNames();
        const UserWindow w = open();
        w.fill(name, first, second, level);
        // A successful adding empties the name and password boxes but keeps the level, so its text
        // is remembered for the comparison below.
        const QString levelText = w.level->currentText();
        w.add->click();

        QCOMPARE(m_dialogs.messageTexts(), messages);
        QCOMPARE(w.level->currentText(), levelText);
        QCOMPARE(w.shownNames(), storedNames());
        // The two key columns must still be hidden after the command, when the grid may have been
        // bound to new rows.
        for (const QString &hidden : {u"UserID"_qs, u"ID"_qs})
            QVERIFY(w.grid->isColumnHidden(w.column(hidden)));
        // A refusal stores nothing, leaves the entries for correction and puts the focus into the
        // box at fault.
        if (storedLevel == 0) {
            QCOMPARE(storedNames(), before);
            QCOMPARE(FocusedName(), focus);
            QCOMPARE(w.name->text(), name);
            QCOMPARE(w.password[0]->text(), first);
            // After a duplicate name the grid's first row is current, whichever row holds that
            // name.
            if (messages == QStringList{DuplicateName})
                QCOMPARE(w.grid->currentIndex().row(), 0);
            return;
        }
        QStringList expected = before;
        expected << name;
        expected.sort();
        QCOMPARE(storedNames(), expected);
        // The underscore keeps this apart from the fetched level text.
        const QVariant level_ =
            m_catalog->scalar(u"select UserLevel from tblUser where UserName = ?"_qs, {name});
        const QVariant id = m_catalog->scalar(u"select UserID from tblUser where UserName = ?"_qs, {name});
        QCOMPARE(level_.toInt(), storedLevel);
        // UserID carries the same number as UserLevel: 王五 added as 管理员 has 2 in both.
        QCOMPARE(id.toInt(), storedLevel);
        const QVariant stored = StoredPassword(*m_catalog, name);
        QVERIFY(IsPasswordHash(stored.toString()));
        QVERIFY(VerifyPassword(first, stored));
        for (QLineEdit *box : {w.name, w.password[0], w.password[1]})
            QCOMPARE(box->text(), QString());
        // The row just added becomes the current one. It is looked up by name, since its place
        // depends on the grid's order.
        QCOMPARE(w.grid->currentIndex().row(), w.cell(name, u"UserName"_qs).row());
    }

    // A name is refused exactly when the login's lookup finds a stored user by it: names that only
    // Qt's case folding takes for one another are the database's to tell apart (SQL Server's collation
    // also equates full-width letters with half-width ones).
    void nameCheckAgreesWithTheLogin_data()
    {
        // The rows carry no expected result: whether two spellings are one name depends on the
        // engine, so the test asks the login's lookup and holds the window to its answer.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("accented capital") << u"Émile"_qs << u"émile"_qs;
        QTest::newRow("full-width letters") << u"admin"_qs << u"ＡＤＭＩＮ"_qs;
        QTest::newRow("full-width, other case") << u"ａｄｍｉｎ"_qs << u"ＡＤＭＩＮ"_qs;
        QTest::newRow("Greek, other case") << u"σοφια"_qs << u"ΣΟΦΙΑ"_qs;
        QTest::newRow("Latin, other case") << u"Wang"_qs << u"wANG"_qs;
    }
    void nameCheckAgreesWithTheLogin()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        // admin is there from init; adding it again would give two rows of that name.
        if (!storedNames().contains(stored))
            AddUser(*m_catalog, stored, u"x"_qs, 3);
        QString message;
        const std::unique_ptr<Recordset> found = Users::findForLogin(typed, message);
        QVERIFY(found);
        // Settled before the window adds anything, because a successful adding would itself put
        // the typed name into the table.
        const bool loginFinds = found->RecordCount() > 0;
        const UserWindow w = open();
        w.fill(typed, u"x"_qs, u"x"_qs, QString());
        w.add->click();
        QCOMPARE(m_dialogs.messageTexts(), loginFinds ? QStringList{DuplicateName} : QStringList());
        // The count is exact to the letter: with Wang stored and wANG refused, wANG occurs 0 times
        // although Wang is still there.
        QCOMPARE(storedNames().count(typed), loginFinds ? 0 : 1);
    }

    // His own row is the one his login matched: a user whose name only looks like his is another.
    void ownRowIsTheRowTheLoginMatched()
    {
        // The look-alike is a super administrator and the user himself is not, so taking one row
        // for the other would hand him the wrong password to change.
        AddUser(*m_catalog, u"Émile"_qs, u"boss"_qs, 1);
        AddUser(*m_catalog, u"émile"_qs, u"mine"_qs, 3);
        QString message;
        // An engine that ignores the case of the accented letter finds two rows here, and the
        // question this test asks does not arise.
        if (Users::findForLogin(u"émile"_qs, message)->RecordCount() != 1)
            QSKIP("this engine takes the two names for one, so neither can log in");
        LogInAs(u"émile"_qs);
        const UserWindow w = open();
        ExpectRefusedEdit();
        // The refused row comes first. The same user then edits his own row, and the last two
        // checks show that only that one changed.
        QVERIFY(!w.editPassword(u"Émile"_qs));
        QCOMPARE(m_dialogs.messageTexts(), QStringList{OnlySuperAdministrators});

        m_dialogs.clear();
        QLineEdit *own = w.editPassword(u"émile"_qs);
        QVERIFY(own);
        TypeText(own, u"mine 2"_qs);
        Finish(own, Qt::Key_Return);
        QVERIFY(m_dialogs.messages.isEmpty());
        QVERIFY(VerifyPassword(u"mine 2"_qs, StoredPassword(*m_catalog, u"émile"_qs)));
        QVERIFY(VerifyPassword(u"boss"_qs, StoredPassword(*m_catalog, u"Émile"_qs)));
    }

    void enterMovesOnAsTab()
    {
        const UserWindow w = open();
        w.name->setFocus(Qt::OtherFocusReason);
        // The name box is the exception: Return leaves the focus in it. From the first password
        // box on, each Enter moves one control further, up to the add button.
        QTest::keyClick(w.name, Qt::Key_Return);
        QCOMPARE(FocusedName(), u"UsrUserName"_qs);
        w.password[0]->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w.password[0], Qt::Key_Return);
        QCOMPARE(FocusedName(), u"txtPws1(1)"_qs);
        QTest::keyClick(w.password[1], Qt::Key_Enter);
        QCOMPARE(FocusedName(), u"ComUserLevel"_qs);
        QTest::keyClick(w.level, Qt::Key_Return);
        QCOMPARE(FocusedName(), u"IsBAddUser"_qs);
        QCOMPARE(w.level->count(), 2); // Enter added nothing to the list
        // Gives checks queued by leaving the boxes their chance to run; only then does an empty
        // list of messages prove anything.
        QCoreApplication::processEvents();
        QVERIFY(m_dialogs.messages.isEmpty());

        // The password boxes select their whole text when they get the focus.
        for (QLineEdit *box : w.password) {
            TypeText(box, u"secret"_qs);
            // The focus has to go elsewhere first, since a box that already has it gets no focus
            // event and would select nothing.
            w.name->setFocus(Qt::OtherFocusReason);
            box->setFocus(Qt::OtherFocusReason);
            QCOMPARE(box->selectedText(), u"secret"_qs);
        }
    }

    void leaveChecks()
    {
        const UserWindow w = open();
        // Each step leaves a box and lets queued events run before looking at the result, because
        // the check need not have finished when the key press returns.
        w.level->clearEditText();
        TypeText(w.level, u"超级管理员 "_qs);
        QTest::keyClick(w.level, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(m_dialogs.messageTexts(), QStringList{InvalidLevel});
        QCOMPARE(FocusedName(), u"ComUserLevel"_qs);

        m_dialogs.clear();
        // The level is put right first. Otherwise the next messages could come from this box
        // instead of the name box.
        w.level->setEditText(u"管理员"_qs);
        // Stored as admin; the different capital is enough to be refused as a duplicate.
        TypeText(w.name, u"Admin"_qs);
        QTest::keyClick(w.name, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(m_dialogs.messageTexts(), QStringList{DuplicateName});
        QCOMPARE(FocusedName(), u"UsrUserName"_qs);

        m_dialogs.clear();
        // With a free name the check stays silent, and the focus remains in the box that was
        // clicked instead of being pulled back.
        w.name->setText(u"王五"_qs);
        QTest::mouseClick(w.password[1], Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(m_dialogs.messages.isEmpty());
        QCOMPARE(FocusedName(), u"txtPws1(1)"_qs);

        // Leaving the name box for a row of the grid: the check's rebind comes first, so the row
        // clicked stays current.
        w.name->setFocus(Qt::OtherFocusReason);
        w.select(u"李四"_qs);
        QCoreApplication::processEvents();
        QVERIFY(m_dialogs.messages.isEmpty());
        QCOMPARE(w.grid->currentIndex().row(), w.cell(u"李四"_qs, u"UserName"_qs).row());
        QCOMPARE(FocusedName(), u"dgUser"_qs);
    }

    // Leaving a box by a click on a button: the box's refusal is that click's one box, the focus
    // goes back into the box, and the button does nothing.
    void refusalTakesTheClick_data()
    {
        // Both names are control names: the box that holds the bad entry and has the focus, and
        // the button clicked while it does.
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("level box, 新增") << u"ComUserLevel"_qs << u"IsBAddUser"_qs << InvalidLevel;
        QTest::newRow("name box, 新增") << u"UsrUserName"_qs << u"IsBAddUser"_qs << DuplicateName;
        QTest::newRow("level box, 删除") << u"ComUserLevel"_qs << u"IsBDel"_qs << InvalidLevel;
    }
    void refusalTakesTheClick()
    {
        QFETCH(QString, left);
        QFETCH(QString, button);
        QFETCH(QString, message);
        const QStringList before = storedNames();
        const UserWindow w = open();
        const bool levelLeft = left == u"ComUserLevel";
        // Gives the delete button a row to act on. It precedes fill(), as a click into the grid
        // would take the focus out of a box already filled with a bad entry.
        w.select(u"李四"_qs);
        // Just one entry is wrong each time: the level with its trailing blank beside the free
        // name 王五, or the taken name 张三 beside the level the box opened with.
        w.fill(levelLeft ? u"王五"_qs : u"张三"_qs, u"x"_qs, u"x"_qs,
               levelLeft ? u"超级管理员 "_qs : QString());
        // The mouse click must be what leaves the box, so the focus is put there explicitly,
        // wherever fill() left it.
        ControlOf<QWidget>(w.window, left)->setFocus(Qt::OtherFocusReason);
        QTest::mouseClick(ControlOf<QPushButton>(w.window, button), Qt::LeftButton);
        QCoreApplication::processEvents();

        QCOMPARE(m_dialogs.messageTexts(), QStringList{message});
        QCOMPARE(FocusedName(), left);
        QCOMPARE(storedNames(), before);

        // The next click, with the box put right, acts.
        m_dialogs.clear();
        if (levelLeft)
            w.level->setEditText(u"管理员"_qs);
        else
            w.name->setText(u"王五"_qs);
        // Meant for the delete question, which is only to appear and not to remove anybody; adding
        // asks no question.
        m_dialogs.answers.enqueue(Dialogs::Cancel);
        QTest::mouseClick(ControlOf<QPushButton>(w.window, button), Qt::LeftButton);
        QCoreApplication::processEvents();
        if (button == u"IsBDel")
            QCOMPARE(m_dialogs.messageTexts(), QStringList{DeleteQuestion(u"李四"_qs)});
        else
            QVERIFY(storedNames().contains(u"王五"_qs));
    }

    // Cancel runs no check, and the next opening starts afresh: empty boxes, rows read again.
    void cancelDiscardsTheWindow()
    {
        const UserWindow first = open();
        // Both entries would be refused on leaving their boxes, and the click on Cancel does leave
        // one. No message may come of it.
        TypeText(first.name, u"admin"_qs);
        first.level->clearEditText();
        TypeText(first.level, u"nonsense"_qs);
        QTest::mouseClick(first.cancel, Qt::LeftButton);
        // Two steps: the queued events run first, then the deletion that closing has posted is
        // carried out.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.window.isNull());
        QVERIFY(m_dialogs.messages.isEmpty());

        // Added between the two openings, so it is listed only if the second window reads the
        // table again.
        AddUser(*m_catalog, u"赵六"_qs, u"z6"_qs, 3);
        const UserWindow again = open();
        QCOMPARE(again.name->text(), QString());
        QCOMPARE(again.level->currentText(), u"普通用户"_qs);
        QCOMPARE(again.shownNames(), storedNames());
    }

    void deleteUser_data()
    {
        QTest::addColumn<bool>("secondSuperAdministrator");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");

        // The refusal comes in place of the question, so the queued Ok must not lead to a
        // deletion.
        QTest::newRow("the only super administrator")
            << false << u"admin"_qs << int(Dialogs::Ok) << QStringList{LastSuperAdministrator} << false;
        // With root as a second one of level 1, admin may delete even the row he is logged in
        // with.
        QTest::newRow("one of two super administrators: his own row")
            << true << u"admin"_qs << int(Dialogs::Ok) << QStringList{DeleteQuestion(u"admin"_qs)} << true;
        QTest::newRow("the other super administrator")
            << true << u"root"_qs << int(Dialogs::Ok) << QStringList{DeleteQuestion(u"root"_qs)} << true;
        QTest::newRow("an ordinary user")
            << false << u"张三"_qs << int(Dialogs::Ok) << QStringList{DeleteQuestion(u"张三"_qs)} << true;
        QTest::newRow("Cancel in the question") << false << u"张三"_qs << int(Dialogs::Cancel)
                                                << QStringList{DeleteQuestion(u"张三"_qs)} << false;
    }
    void deleteUser()
    {
        QFETCH(bool, secondSuperAdministrator);
        QFETCH(QString, target);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, deleted);
        if (secondSuperAdministrator)
            AddUser(*m_catalog, u"root"_qs, u"r"_qs, 1);
        // Taken after root was added and before the click. Both the table and the grid have to
        // match it afterwards.
        QStringList expected = storedNames();
        if (deleted)
            expected.removeOne(target);
        const UserWindow w = open();
        w.select(target);
        m_dialogs.answers.enqueue(Dialogs::Button(answer));
        w.del->click();

        QCOMPARE(m_dialogs.messageTexts(), messages);
        // The refusal for the last super administrator is no question, so buttons, icon and title
        // are checked for the other rows only.
        if (messages.first().startsWith(u"您确认要删除"_qs)) {
            const ScriptedDialogs::Message &question = m_dialogs.messages.first();
            QCOMPARE(question.buttons, Dialogs::Ok | Dialogs::Cancel);
            QCOMPARE(question.icon, Dialogs::Icon::Question);
            QCOMPARE(question.title, AppTitle);
        }
        QCOMPARE(storedNames(), expected);
        QCOMPARE(w.shownNames(), expected);
        // Deleting a user, his own row included, does not destroy the window.
        QVERIFY(w.window);
    }

    void nameAndLevelCellsRefuseEdits()
    {
        const UserWindow w = open();
        w.select(u"张三"_qs);
        for (const QString &field : {u"UserName"_qs, u"UserLevel"_qs}) {
            const QModelIndex index = w.cell(u"张三"_qs, field);
            // Announced once per field: the warning comes from the direct call of edit(), not from
            // the key press that follows.
            ExpectRefusedEdit();
            w.grid->edit(index);
            QCOMPARE(w.grid->indexWidget(index), nullptr);
            QTest::keyClick(w.grid, Qt::Key_A); // typing into the cell opens no editor either
            QCOMPARE(w.grid->indexWidget(index), nullptr);
        }
        // These cells refuse silently, while a password cell closed to the user brings up a box.
        QVERIFY(m_dialogs.messages.isEmpty());
        QCOMPARE(w.cell(u"张三"_qs, u"UserName"_qs).data().toString(), u"张三"_qs);
    }

    void passwordCellEdit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("changed");
        QTest::newRow("typed and Enter") << u"新密码 1"_qs << int(Qt::Key_Return) << true;
        // Return in an empty editor means no change, so the grid cannot be used to set an empty
        // password.
        QTest::newRow("nothing typed") << QString() << int(Qt::Key_Return) << false;
        QTest::newRow("typed and Escape") << u"abc"_qs << int(Qt::Key_Escape) << false;
    }
    void passwordCellEdit()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(bool, changed);
        const QVariant before = StoredPassword(*m_catalog, u"张三"_qs);
        const UserWindow w = open();
        // Allowed because admin, logged in by init, may set another user's password.
        QLineEdit *editor = w.editPassword(u"张三"_qs);
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString()); // never the stored value
        QCOMPARE(editor->echoMode(), QLineEdit::Password);
        if (!typed.isEmpty())
            TypeText(editor, typed);
        Finish(editor, Qt::Key(key));

        const QVariant after = StoredPassword(*m_catalog, u"张三"_qs);
        // The stored values themselves are compared, so an unwanted new hash of the same password
        // would count as a change.
        QCOMPARE(after != before, changed);
        QVERIFY(IsPasswordHash(after.toString()));
        // Either the new password or the one from init must fit, so a write that stored something
        // else altogether is caught.
        QVERIFY(VerifyPassword(changed ? typed : u"pass 3"_qs, after));
        QCOMPARE(w.shownText(w.cell(u"张三"_qs, u"PassWord"_qs)), MaskedPasswordDelegate::Mask);
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    // No stored password, a hash or a clear text an earlier version left, leaves the database
    // through the grid: not in any role of a cell, not by a copy, not by the keyboard search.
    void storedPasswordsStayInTheDatabase()
    {
        // A clear text makes the search below meaningful for readable passwords as well as for
        // hashes.
        AddUser(*m_catalog, u"老王"_qs, u"zebra-77"_qs, 3, true);
        LogInAs(u"张三"_qs); // an ordinary user, who may set his own password only
        const UserWindow w = open();
        QAbstractItemModel *model = w.grid->model();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int password = w.column(u"PassWord"_qs);
        QStringList stored;
        for (const QString &user : storedNames())
            stored << StoredPassword(*m_catalog, user).toString();
        // Every role of each password cell is searched for the stored values of all users, not
        // just for that row's own, so a value that ended up in the wrong row is found too.
        for (int row = 0; row < model->rowCount(); ++row) {
            const QMap<int, QVariant> roles = model->itemData(model->index(row, password));
            for (auto role = roles.cbegin(); role != roles.cend(); ++role)
                for (const QString &secret : std::as_const(stored))
                    QVERIFY2(!role.value().toString().contains(secret),
                             qPrintable(QString::number(role.key())));
            QCOMPARE(model->index(row, password).data(Qt::DisplayRole).toString(),
                     MaskedPasswordDelegate::Mask);
            // The edit role holds the mask as well, so an editor or a copy that takes this role
            // gets no password either.
            QCOMPARE(model->index(row, password).data(Qt::EditRole).toString(), MaskedPasswordDelegate::Mask);
        }

        w.select(u"老王"_qs);
        // select() clicks the name cell; this moves on to the password cell in the same row, which
        // is what the copy has to take.
        w.grid->setCurrentIndex(w.cell(u"老王"_qs, u"PassWord"_qs));
        QGuiApplication::clipboard()->clear();
        QTest::keySequence(w.grid, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), MaskedPasswordDelegate::Mask);

        // Letters typed in another user's password cell are refused; they find no row either.
        w.select(u"admin"_qs);
        w.grid->setCurrentIndex(w.cell(u"admin"_qs, u"PassWord"_qs));
        // "ze" begins the clear text zebra-77. A keyboard search over the real values would jump
        // to 老王, whereas here each of the two letters brings one refusal and the current cell
        // stays.
        QTest::keyClicks(w.grid, u"ze"_qs);
        QCOMPARE(w.grid->currentIndex(), w.cell(u"admin"_qs, u"PassWord"_qs));
        QCOMPARE(m_dialogs.messageTexts(), QStringList(2, OnlySuperAdministrators));

        // A password set in the grid is written, and what the grid holds afterwards is the mask.
        QLineEdit *own = w.editPassword(u"张三"_qs);
        QVERIFY(own);
        TypeText(own, u"new 3"_qs);
        Finish(own, Qt::Key_Return);
        QVERIFY(VerifyPassword(u"new 3"_qs, StoredPassword(*m_catalog, u"张三"_qs)));
        // Neither the text just typed nor its hash may remain in the grid's data after the write.
        QCOMPARE(w.cell(u"张三"_qs, u"PassWord"_qs).data().toString(), MaskedPasswordDelegate::Mask);
    }

    // A password still being typed is stored when the window closes, not lost.
    void passwordTypedWhenClosing()
    {
        const UserWindow w = open();
        QLineEdit *editor = w.editPassword(u"张三"_qs);
        TypeText(editor, u"last"_qs);
        // Closes the frame around the window while the editor is still open; no Return has
        // committed the text. The check after the deletion shows that closing did so.
        w.window->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.window.isNull());
        QVERIFY(VerifyPassword(u"last"_qs, StoredPassword(*m_catalog, u"张三"_qs)));
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    // Who may add, delete, and set another user's password; anyone may set his own.
    void accessRule_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("manages");
        QTest::newRow("super administrator") << u"admin"_qs << true;
        // Level 2 is not enough: only level 1 manages other users.
        QTest::newRow("administrator") << u"李四"_qs << false;
        QTest::newRow("ordinary user") << u"张三"_qs << false;
        // ghost has a login but no row, and the empty name below means no login. Neither may
        // change anything, and neither has a password of his own to set.
        QTest::newRow("logged in, name since removed") << u"ghost"_qs << false;
        QTest::newRow("nobody logged in") << QString() << false;
    }
    void accessRule()
    {
        QFETCH(QString, user);
        QFETCH(bool, manages);
        // Somebody else's row for every user in the data, so that editing and deleting it always
        // needs the right to manage.
        AddUser(*m_catalog, u"赵六"_qs, u"z6"_qs, 3);
        LogInAs(user);
        // Adding, editing another's password and deleting are each refused with this same single
        // box. Clearing the messages between the steps lets each be compared alone.
        const QStringList refused = manages ? QStringList() : QStringList{OnlySuperAdministrators};
        const UserWindow w = open();
        // Seeing the list is open to all, even with nobody logged in.
        QCOMPARE(w.shownNames(), storedNames());

        w.fill(u"新用户"_qs, u"n"_qs, u"n"_qs, QString());
        w.add->click();
        QCOMPARE(m_dialogs.messageTexts(), refused);
        QCOMPARE(storedNames().contains(u"新用户"_qs), manages);

        m_dialogs.clear();
        // A super administrator gets his editor without a warning, so announcing one would fail
        // the test.
        if (!manages)
            ExpectRefusedEdit();
        QLineEdit *editor = w.editPassword(u"赵六"_qs);
        QCOMPARE(editor != nullptr, manages);
        QCOMPARE(m_dialogs.messageTexts(), refused);
        if (editor) {
            TypeText(editor, u"z7"_qs);
            Finish(editor, Qt::Key_Return);
        }
        // Reads both ways: z7 must fit for a manager and must not fit for anyone else.
        QCOMPARE(VerifyPassword(u"z7"_qs, StoredPassword(*m_catalog, u"赵六"_qs)), manages);

        m_dialogs.clear();
        w.select(u"赵六"_qs);
        // No answer is queued here, so a manager's deletion relies on what the scripted boxes
        // answer by themselves.
        w.del->click();
        QCOMPARE(m_dialogs.messageTexts(), manages ? QStringList{DeleteQuestion(u"赵六"_qs)} : refused);
        QCOMPARE(storedNames().contains(u"赵六"_qs), !manages);

        // ghost and the empty name end here, as there is no row of their own to edit.
        if (!storedNames().contains(user))
            return;
        m_dialogs.clear();
        // The levels below 1 pass this step too: a user's own password needs no right to manage.
        QLineEdit *own = w.editPassword(user);
        QVERIFY(own);
        TypeText(own, u"mine"_qs);
        Finish(own, Qt::Key_Return);
        QVERIFY(m_dialogs.messages.isEmpty());
        QVERIFY(VerifyPassword(u"mine"_qs, StoredPassword(*m_catalog, user)));
    }

    // A write the table refuses is shown; the window stays open and the row as it was.
    void refusedWrites_data()
    {
        QTest::addColumn<QString>("statementKind");
        QTest::newRow("adding") << u"INSERT"_qs;
        QTest::newRow("a password edit") << u"UPDATE"_qs;
        QTest::newRow("deleting") << u"DELETE"_qs;
    }
    void refusedWrites()
    {
        QFETCH(QString, statementKind);
        const QStringList names = storedNames();
        const QVariant password = StoredPassword(*m_catalog, u"张三"_qs);
        const UserWindow w = open();
        // Read before the refusal is set up, so that the cell can be shown to be unchanged by the
        // failed write.
        const QString shownPassword = w.cell(u"张三"_qs, u"PassWord"_qs).data().toString();
        RefuseWrites(*m_catalog, statementKind);

        if (statementKind == u"INSERT") {
            w.fill(u"王五"_qs, u"x"_qs, u"x"_qs, QString());
            w.add->click();
            // After a successful adding this box would be empty; after a failed one the name stays
            // for another try.
            QCOMPARE(w.name->text(), u"王五"_qs);
        } else if (statementKind == u"UPDATE") {
            QLineEdit *editor = w.editPassword(u"张三"_qs);
            TypeText(editor, u"new"_qs);
            Finish(editor, Qt::Key_Return);
        } else {
            w.select(u"张三"_qs);
            m_dialogs.answers.enqueue(Dialogs::Ok);
            w.del->click();
            // Deleting asks first. With that box taken out, all three commands must have left
            // exactly one, the failure.
            m_dialogs.messages.removeFirst(); // the question
        }
        QCOMPARE(m_dialogs.messages.size(), 1);
        // The text of the refusal has to reach the user, not just some notice that the write
        // failed.
        QVERIFY2(m_dialogs.messages.first().text.contains(u"refused by the test"_qs),
                 qPrintable(m_dialogs.messages.first().text));
        // The pointer is tested first, since a destroyed window could not be asked whether it is
        // visible.
        QVERIFY(w.window && w.window->isVisible());
        QCOMPARE(storedNames(), names);
        QCOMPARE(w.shownNames(), names);
        QCOMPARE(StoredPassword(*m_catalog, u"张三"_qs), password);
        QCOMPARE(w.cell(u"张三"_qs, u"PassWord"_qs).data().toString(), shownPassword);
    }

    // Without its table the window opens empty, and its commands tell of the failed lookup.
    void failedLookups()
    {
        // Renamed before the window opens, so that even its first reading of the rows fails.
        m_catalog->exec(u"ALTER TABLE tblUser RENAME TO tblUser_elsewhere"_qs);
        const UserWindow w = open();
        QCOMPARE(w.grid->model()->rowCount(), 0);
        // Opening stays silent; the failure is told only when the user gives a command that needs
        // the table.
        QVERIFY(m_dialogs.messages.isEmpty());
        w.fill(u"王五"_qs, u"x"_qs, u"x"_qs, QString());
        w.add->click();
        QCOMPARE(m_dialogs.messages.size(), 1);
        QVERIFY(m_dialogs.messages.first().text.startsWith(u"查询错误: "_qs));
        m_dialogs.clear();
        // The grid has no row to delete, so this command ends without a question and without an
        // error box.
        w.del->click();
        QVERIFY(m_dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TstUserAdmin)
#include "tst_user_admin.moc"

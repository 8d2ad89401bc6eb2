// The import window on the engine under test, opened from the main window's menu: a file of a
// thousand attendance records with one bad row previewed with nothing written, the bad row named by
// its line, the rest written once confirmed, the column chosen for a table remembered, and the
// window closed to ordinary users.
#include "DataImport.h"
#include "DbErrorText.h"
#include "ImportPreviewModel.h"
#include "Program.h"
#include "TestUsers.h"
#include "TestWindows.h"
#include "WindowTest.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

class TstDataImport : public WindowTest {
    Q_OBJECT

    DataImport *open(const QString &user = u"admin"_qs)
    {
        openMainWindow(user);
        return qobject_cast<DataImport *>(openChild(u"menuImport"_qs));
    }

    // A GBK file whose employee column is headed 工号, which no column of the table is called.
    QString attendanceFile()
    {
        QString text = u"工号,所属工资月份,考勤项目,惩罚金额\r\n"_qs;
        for (int line = 2; line <= 1001; ++line)
            text += u"10001,2026-12,迟到,%1\r\n"_qs.arg(line == 500 ? u"五十"_qs : u"50"_qs);
        const QString path = m_files.filePath(u"考勤.csv"_qs);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(GbkBytes(text));
        return path;
    }

    int stored() { return m_catalog->scalar(u"select count(*) from 员工考勤表"_qs).toInt(); }

    QTemporaryDir m_files;

private slots:
    void initTestCase()
    {
        KARVELIN_REQUIRE_ENGINE();
        RegisterProgramWindows();
    }
    void init()
    {
        newCatalog();
        AddUser(*m_catalog, u"admin"_qs, u"pw"_qs, 1);
        AddUser(*m_catalog, u"clerk"_qs, u"pw"_qs, 3);
        m_catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名) values ('10001', '张三')"_qs);
        m_catalog->exec(
            u"insert into 部门表 (部门编号, 部门名称) values ('01', '研发部'), ('02', '销售部')"_qs);
    }
    void cleanup()
    {
        closeWindows();
        dropCatalog();
    }

    void previewThenImport()
    {
        DataImport *w = open();
        QVERIFY(w);
        w->cboTable->setCurrentText(u"员工考勤表"_qs);
        w->txtFile->setText(attendanceFile());
        Press(w, u"cmdRead"_qs);
        // The employee column is chosen by hand; until then every row lacks its employee.
        QCOMPARE(w->lblSummary->text(), u"共 1000 行：0 行可以导入，1000 行有误（红色，不导入）。"_qs);
        auto *employee = ControlOf<QComboBox>(w, u"cboColumn(0)"_qs);
        employee->setCurrentText(u"工号"_qs);
        QCOMPARE(w->lblSummary->text(), u"共 1000 行：999 行可以导入，1 行有误（红色，不导入）。"_qs);

        const QAbstractItemModel *preview = w->grdPreview->model();
        QAbstractItemModelTester tester(w->grdPreview->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(preview->rowCount(), 1000);
        QCOMPARE(preview->headerData(1, Qt::Horizontal).toString(), u"检查结果"_qs);
        QCOMPARE(preview->index(498, 0).data().toInt(), 500);
        QCOMPARE(preview->index(498, 1).data().toString(),
                 u"第 500 行：“惩罚金额”不能取值“五十”：请输入数字。"_qs);
        QCOMPARE(preview->index(0, 1).data().toString(), u"可以导入"_qs);
        QCOMPARE(stored(), 0);

        // Asked first; No writes nothing.
        m_dialogs.answers.enqueue(Dialogs::No);
        Press(w, u"cmdImport"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"把 999 行导入员工考勤表吗？有误的 1 行不导入。"_qs});
        QCOMPARE(stored(), 0);
        m_dialogs.clear();
        m_dialogs.answers.enqueue(Dialogs::Yes);
        Press(w, u"cmdImport"_qs);
        QCOMPARE(m_dialogs.messageTexts().value(1), u"成功导入 999 行，0 条工资记录有改动。"_qs);
        QCOMPARE(stored(), 999);
        QVERIFY(!w->cmdImport->isEnabled());
        QCOMPARE(m_catalog->scalar(u"select count(*) from 员工考勤表 where 员工姓名 = '张三'"_qs).toInt(),
                 999);

        // The next import into that table takes the same column again.
        closeWindows();
        w = open();
        w->cboTable->setCurrentText(u"员工考勤表"_qs);
        w->txtFile->setText(attendanceFile());
        Press(w, u"cmdRead"_qs);
        QCOMPARE(ControlOf<QComboBox>(w, u"cboColumn(0)"_qs)->currentText(), u"工号"_qs);
        QVERIFY(ControlOf<QComboBox>(w, u"cboColumn(0)"_qs)->isEnabled());
    }

    void aChangeSinceThePreviewStopsTheImport()
    {
        DataImport *w = open();
        const QString path = m_files.filePath(u"员工.csv"_qs);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("员工ID,姓名,性别,身份证号,所属部门ID\n10002,李四,女,110101199202022345,销售部\n"
                   "10003,王五,男,110101199303033456,研发部\n");
        file.close();
        w->txtFile->setText(path);
        Press(w, u"cmdRead"_qs);
        QVERIFY(w->cmdImport->isEnabled());
        m_catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名) values ('10003', '王五')"_qs);
        m_dialogs.answers.enqueue(Dialogs::Yes);
        Press(w, u"cmdImport"_qs);
        QCOMPARE(m_dialogs.messageTexts().value(1),
                 u"检查之后数据库有了变化，没有导入。请看重新检查的结果，再导入。"_qs);
        QCOMPARE(m_catalog->scalar(u"select count(*) from 员工基本信息表"_qs).toInt(), 2);
        QCOMPARE(w->grdPreview->model()->index(1, 1).data().toString(),
                 u"第 3 行：该员工信息已经存在，重复添加!"_qs);
    }

    // The same reward file read again: its rows are listed as stored, in grey, and not imported
    // unless the box asks for them; the confirmation counts the salary records changed.
    void aFileImportedTwiceIsSeen()
    {
        m_catalog->exec(
            u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资, 职务津贴, 工龄工资, 奖励总额, "
            u"惩罚总额) values ('10001', '张三', '2026-12', 3000, 0, 0, 0, 0)"_qs);
        const QString path = m_files.filePath(u"奖励.csv"_qs);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(
            "员工编号,所属工资月份,奖励项目,奖励金额\n10001,2026-12,全勤,100\n10001,2026-12,加班,20\n");
        file.close();
        const auto import = [&](DataImport *w) {
            m_dialogs.clear();
            m_dialogs.answers.enqueue(Dialogs::Yes);
            Press(w, u"cmdImport"_qs);
            return m_dialogs.messageTexts();
        };
        DataImport *w = open();
        w->cboTable->setCurrentText(u"员工奖励表"_qs);
        w->txtFile->setText(path);
        Press(w, u"cmdRead"_qs);
        QCOMPARE(import(w), (QStringList{u"把 2 行导入员工奖励表吗？有误的 0 行不导入。"_qs,
                                         u"成功导入 2 行，1 条工资记录有改动。"_qs}));

        Press(w, u"cmdRead"_qs);
        QCOMPARE(
            w->lblSummary->text(),
            u"共 2 行：2 行可以导入，0 行有误（红色，不导入）。其中 2 行与已有的记录相同（灰色，不导入）。"_qs);
        const QAbstractItemModel *preview = w->grdPreview->model();
        QCOMPARE(preview->index(1, 1).data().toString(), u"与已有的记录相同，不导入"_qs);
        QCOMPARE(preview->index(1, 0).data().toInt(), 3);
        QVERIFY(!w->cmdImport->isEnabled());

        w->chkStored->setChecked(true);
        QCOMPARE(preview->index(1, 1).data().toString(), u"与已有的记录相同，也导入"_qs);
        QCOMPARE(import(w), (QStringList{u"把 2 行导入员工奖励表吗？有误的 0 行不导入。"_qs,
                                         u"成功导入 2 行，1 条工资记录有改动。"_qs}));
        QCOMPARE(m_catalog->scalar(u"select 奖励总额 from 工资表"_qs).toDouble(), 240.0);

        // Not asked for, the stored rows stay out and the question names their lines.
        file.open(QIODevice::Append);
        file.write("10001,2026-12,奖金,5\n");
        file.close();
        // Once imported, the box offers nothing again until the file is read anew.
        w->chkStored->setChecked(false);
        QVERIFY(!w->cmdImport->isEnabled());
        QCOMPARE(w->lblSummary->text(), u"已导入 2 行。"_qs);
        Press(w, u"cmdRead"_qs);
        QCOMPARE(
            import(w),
            (QStringList{
                u"把 1 行导入员工奖励表吗？有误的 0 行不导入。与已有记录相同的 2 行（第 2、3 行）不导入。"_qs,
                u"成功导入 1 行，1 条工资记录有改动。"_qs}));
        QCOMPARE(m_catalog->scalar(u"select 奖励总额 from 工资表"_qs).toDouble(), 245.0);
    }

    void onlyAdministratorsImport()
    {
        DataImport *w = open(u"clerk"_qs);
        QCOMPARE(w->lblSummary->text(), u"只有超级管理员和管理员可以导入数据。"_qs);
        for (QWidget *control :
             std::initializer_list<QWidget *>{w->cboTable, w->txtFile, w->cmdRead, w->cmdImport})
            QVERIFY(!control->isEnabled());
        QVERIFY(w->cmdClose->isEnabled());
    }
};

QTEST_MAIN(TstDataImport)
#include "tst_data_import.moc"

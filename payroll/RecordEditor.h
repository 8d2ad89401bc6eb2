#pragma once

#include "Recordset.h"

#include <QMap>
#include <QRect>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <memory>

class BoundLineEdit;
class DbError;
class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class RecordsetGrid;

// Where a control of the form stands: a column of the form (FormColumn) and a row in it.
struct FormCell {
    int column = 0;
    int row = 0;
};

// A column of the form, in twips: its labels' place and width, its boxes' place and width.
struct FormColumn {
    int labelLeft;
    int labelWidth;
    int boxLeft;
    int boxWidth;
};

// One bound box: txtFields(index) showing `field`, named by lblLabels(index) "field:".
struct RecordEditorBox {
    int index;
    QString field;
    FormCell cell;
};

// All that tells one record editor window from another.
struct RecordEditorDesign {
    QString name; // the window's object name
    QString caption;
    QSize sizeTwips; // designed outer size: the window opens at least this large
    // Opens the window's recordset through its table's module (nullptr after a failure).
    std::function<std::unique_ptr<Recordset>(QString &message)> open;
    QList<FormColumn> columns;
    int firstRowTop = 120; // twips, as the two below
    int rowStep = 360;
    int rowHeight = 300;
    QList<RecordEditorBox> boxes; // in the order the Tab key visits them
    FormCell nameList;            // where Combo1 stands, in a box's place
    int employeeNumberBox;        // the boxes the name pick fills
    int employeeNameBox;
    bool employeeNumberTypable;
    int gridTop; // twips
};

// The sizes and places the window's resize gives, in twips. A negative size is one the control
// refuses: it keeps its size, and the navigation buttons are placed after lblStatus's current width.
struct RecordEditorGeometry {
    double gridWidth;
    double gridHeight;
    double statusWidth;
    double nextLeft;
    double lastLeft;
};
RecordEditorGeometry ResizeGeometry(QSizeF innerTwips, double outerWidthTwips, double gridTopTwips,
                                    double currentStatusWidthTwips);

// The window that keeps the rows of one table: bound boxes and a grid over the current row, the
// add, edit, update, cancel, delete and close commands, navigation from the keyboard, and a list of
// employee names that fills the current row's employee number and name. What it keeps: the
// recordset, whether an add or an edit is under way, and the row to go back to when one is
// cancelled.
//
// A window built on it passes its design to the constructor, adds its own controls, and ends its
// constructor with Load(), doing what it adds to the loading before or after that call.
class RecordEditor : public QWidget {
    Q_OBJECT
public:
    ~RecordEditor() override;
    QSize sizeHint() const override;

protected:
    explicit RecordEditor(RecordEditorDesign design, QWidget *parent = nullptr);

    // Fills the name list, opens the recordset and binds the boxes and then the grid to it.
    void Load();
    // Reads the rows again, as when the window opened: after work that added rows elsewhere.
    void reloadRows();
    // Runs each time the rows have been read, before the boxes and the grid show them, also when
    // they could not be read.
    virtual void rowsRead() {}
    // Runs each time the recordset has been opened and bound.
    virtual void rowsOpened() {}

    // What a window adds. afterUpdate runs at the end of the update command, and a DbError it throws
    // is shown as the command's. onWillChangeRecord runs inside the recordset operation that changes
    // a row, before the change; a DbError it throws is shown, and the change goes ahead. onUnload runs when
    // the window closes, after the mouse pointer is reset; a DbError it throws is shown, and the window
    // closes all the same.
    virtual void afterUpdate() {}
    // The employee a name pick is about to put into the row; false leaves the row as it was.
    virtual bool acceptsEmployee(const QString &) { return true; }
    virtual void onWillChangeRecord(Recordset::ChangeReason) {}
    virtual void onUnload() {}

    // Buttons for browsing (true) or for ending an add or edit (false).
    void ShowBrowseButtons(bool browse);

    // The window's own rule for a row about to be written or deleted: a text refuses it, as the
    // catalog would, and is shown.
    virtual QString rowRefusal(int) const { return {}; }
    // The words a refused write is shown in.
    virtual QString refusalText(const DbError &error);
    // Runs a command: a database error ends it, and is shown in refusalText's words.
    void runCommand(const std::function<void()> &command);
    void showRefusal(const DbError &error);

    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::unique_ptr<Recordset> adoPrimaryRS; // nullptr when it could not be opened
    bool IsEditing = false;
    bool IsAdding = false;
    Recordset::Bookmark SavedBookmark = 0;

    QMap<int, BoundLineEdit *> txtFields;
    QMap<int, QLabel *> lblLabels;
    QComboBox *Combo1;
    RecordsetGrid *grdDataGrid;
    QWidget *picButtons;
    QPushButton *cmdAdd;
    QPushButton *cmdEdit;
    QPushButton *cmdUpdate;
    QPushButton *cmdCancel;
    QPushButton *cmdDelete;
    QPushButton *cmdClose;
    QWidget *picStatBox;
    QPushButton *cmdFirst;
    QPushButton *cmdPrevious;
    QPushButton *cmdNext;
    QPushButton *cmdLast;
    QLabel *lblStatus;

private:
    void openRows();
    void createBoxes();
    void createButtons();
    void createNavigationBar();
    void watchKeys(QObject *object);
    bool keyDown(const QKeyEvent &key);
    bool holdsRefusedText() const;

    void Combo1_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdUpdate_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();
    void closeWindow();
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void showPosition();

    Recordset &recordset() const;

    const RecordEditorDesign m_design;
    bool m_unloaded = false;
};

#include "RecordEditor.h"

#include "BoundLineEdit.h"
#include "BoundText.h"
#include "DatabaseOperations.h"
#include "DbError.h"
#include "Dialogs.h"
#include "EmployeeNames.h"
#include "Employees.h"
#include "GridRows.h"
#include "RecordsetGrid.h"
#include "Twips.h"
#include "TypableComboBox.h"

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>

namespace {

// In twips.
constexpr int BarHeight = 300;    // the button bar and the navigation bar
constexpr int ButtonWidth = 1095; // the six command buttons
constexpr int ButtonStep = 1155;  // from one command button to the next
constexpr int NavigationWidth = 345;
constexpr int GridRowsAtOpening = 10;

const QString NoRecordset = QStringLiteral("对象变量或 With 块变量未设置");

int px(double twips, Qt::Orientation axis = Qt::Horizontal)
{
    return TwipsToPixels(twips, axis);
}

QRect pxRect(double left, double top, double width, double height)
{
    return TwipsToPixels(QRectF(left, top, width, height));
}

double twips(int pixels, Qt::Orientation axis)
{
    return PixelsToTwips(pixels, axis);
}

} // namespace

RecordEditorGeometry ResizeGeometry(QSizeF innerTwips, double outerWidthTwips, double gridTopTwips,
                                    double currentStatusWidthTwips)
{
    RecordEditorGeometry g;
    g.gridWidth = innerTwips.width();
    // The hidden navigation bar is counted as well: the grid keeps room for it.
    g.gridHeight = innerTwips.height() - gridTopTwips - 30 - BarHeight - BarHeight;
    g.statusWidth = outerWidthTwips - 1500;
    g.nextLeft = (g.statusWidth >= 0 ? g.statusWidth : currentStatusWidthTwips) + 700;
    g.lastLeft = g.nextLeft + 340;
    return g;
}

RecordEditor::RecordEditor(RecordEditorDesign design, QWidget *parent)
    : QWidget(parent), m_design(std::move(design))
{
    setObjectName(m_design.name);
    setWindowTitle(m_design.caption);
    setAttribute(Qt::WA_DeleteOnClose);

    createBoxes();
    grdDataGrid = new RecordsetGrid(this);
    grdDataGrid->setObjectName(u"grdDataGrid"_qs);
    // Rows are edited in the boxes; the grid shows them and picks the current one.
    grdDataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDataGrid->showRefusal = [this](const DbError &error) { showRefusal(error); };
    grdDataGrid->setGeometry(pxRect(0, m_design.gridTop, m_design.sizeTwips.width(), 0));
    createButtons();
    createNavigationBar();
}

RecordEditor::~RecordEditor()
{
    // The window built on this one is gone already: nothing may call its handlers while the boxes
    // and the grid let go of the recordset.
    for (BoundLineEdit *box : std::as_const(txtFields))
        box->blockSignals(true);
    if (adoPrimaryRS)
        adoPrimaryRS->blockSignals(true);
}

void RecordEditor::createBoxes()
{
    const auto top = [this](int row) { return m_design.firstRowTop + row * m_design.rowStep; };
    for (const RecordEditorBox &entry : m_design.boxes) {
        const FormColumn &column = m_design.columns.at(entry.cell.column);
        auto *label = new QLabel(entry.field + u':', this);
        label->setObjectName(u"lblLabels(%1)"_qs.arg(entry.index));
        label->setGeometry(
            pxRect(column.labelLeft, top(entry.cell.row), column.labelWidth, m_design.rowHeight));
        lblLabels.insert(entry.index, label);

        auto *box = new BoundLineEdit(this);
        box->setObjectName(u"txtFields(%1)"_qs.arg(entry.index));
        box->setDataField(entry.field);
        box->setGeometry(pxRect(column.boxLeft, top(entry.cell.row), column.boxWidth, m_design.rowHeight));
        txtFields.insert(entry.index, box);
        if (entry.index == m_design.employeeNumberBox)
            box->setEnabled(m_design.employeeNumberTypable);
    }
    const FormColumn &column = m_design.columns.at(m_design.nameList.column);
    Combo1 = NewTypableComboBox(u"Combo1"_qs, this);
    Combo1->setEditText(u"Combo1"_qs);
    Combo1->setGeometry(
        pxRect(column.boxLeft, top(m_design.nameList.row), column.boxWidth, m_design.rowHeight));
    // A name chosen from the list, not one being typed.
    connect(Combo1, &QComboBox::activated, this, &RecordEditor::Combo1_Click);
}

void RecordEditor::createButtons()
{
    picButtons = new QWidget(this);
    picButtons->setObjectName(u"picButtons"_qs);
    const auto button = [this](const QString &name, const QString &caption, int place,
                               void (RecordEditor::*click)()) {
        auto *b = new QPushButton(caption, picButtons);
        b->setObjectName(name);
        b->setGeometry(pxRect(60 + place * ButtonStep, 0, ButtonWidth, BarHeight));
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    cmdAdd = button(u"cmdAdd"_qs, u"添加(&A)"_qs, 0, &RecordEditor::cmdAdd_Click);
    cmdEdit = button(u"cmdEdit"_qs, u"编辑(&E)"_qs, 1, &RecordEditor::cmdEdit_Click);
    cmdDelete = button(u"cmdDelete"_qs, u"删除(&D)"_qs, 2, &RecordEditor::cmdDelete_Click);
    cmdClose = button(u"cmdClose"_qs, u"关闭(&C)"_qs, 3, &RecordEditor::closeWindow);
    // In the places of add and edit, shown instead of them while an add or an edit is under way.
    cmdUpdate = button(u"cmdUpdate"_qs, u"更新(&U)"_qs, 0, &RecordEditor::cmdUpdate_Click);
    cmdCancel = button(u"cmdCancel"_qs, u"取消(&C)"_qs, 1, &RecordEditor::cmdCancel_Click);
    cmdUpdate->hide();
    cmdCancel->hide();
}

void RecordEditor::createNavigationBar()
{
    // Never shown; kept up to date all the same, and its commands serve the keyboard.
    picStatBox = new QWidget(this);
    picStatBox->setObjectName(u"picStatBox"_qs);
    picStatBox->hide();
    const auto button = [this](const QString &name, QStyle::StandardPixmap picture, int left,
                               void (RecordEditor::*click)()) {
        auto *b = new QPushButton(picStatBox);
        b->setObjectName(name);
        b->setIcon(style()->standardIcon(picture));
        b->setGeometry(pxRect(left, 0, NavigationWidth, BarHeight));
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    cmdFirst = button(u"cmdFirst"_qs, QStyle::SP_MediaSkipBackward, 0, &RecordEditor::cmdFirst_Click);
    cmdPrevious = button(u"cmdPrevious"_qs, QStyle::SP_MediaSeekBackward, NavigationWidth,
                         &RecordEditor::cmdPrevious_Click);
    lblStatus = new QLabel(picStatBox);
    lblStatus->setObjectName(u"lblStatus"_qs);
    lblStatus->setFrameShape(QFrame::Box);
    lblStatus->setAutoFillBackground(true);
    QPalette white = lblStatus->palette();
    white.setColor(QPalette::Window, Qt::white);
    lblStatus->setPalette(white);
    lblStatus->setGeometry(pxRect(2 * NavigationWidth, 0, 3360, BarHeight));
    cmdNext = button(u"cmdNext"_qs, QStyle::SP_MediaSeekForward, 4060, &RecordEditor::cmdNext_Click);
    cmdLast = button(u"cmdLast"_qs, QStyle::SP_MediaSkipForward, 4400, &RecordEditor::cmdLast_Click);
}

// --- load and unload ----------------------------------------------------------------------------

void RecordEditor::Load()
{
    // The list selects its first name; that is no pick (the pick follows the user's choices only).
    FillEmployeeNames(Combo1);
    openRows();
    watchKeys(this);
}

void RecordEditor::reloadRows()
{
    for (BoundLineEdit *box : std::as_const(txtFields))
        box->setDataSource(nullptr);
    grdDataGrid->setDataSource(nullptr);
    adoPrimaryRS.reset();
    openRows();
}

void RecordEditor::openRows()
{
    QString message; // not shown: a window without its rows shows nothing
    adoPrimaryRS = m_design.open(message);
    rowsRead();
    if (adoPrimaryRS) {
        // Asked before each write of a row, as the catalog would refuse it.
        adoPrimaryRS->setRowCheck([this](const Recordset &, int row) { return rowRefusal(row); });
        connect(adoPrimaryRS.get(), &Recordset::MoveComplete, this, &RecordEditor::showPosition);
        // Runs inside the recordset's own operation, which goes ahead whatever the window met.
        connect(adoPrimaryRS.get(), &Recordset::WillChangeRecord, this,
                [this](Recordset::ChangeReason reason) { runCommand([&] { onWillChangeRecord(reason); }); });
    }
    for (BoundLineEdit *box : std::as_const(txtFields))
        box->setDataSource(adoPrimaryRS.get());
    grdDataGrid->setDataSource(adoPrimaryRS.get());
    showPosition(); // the move to the first row that opening made
    if (adoPrimaryRS)
        rowsOpened();
}

void RecordEditor::closeEvent(QCloseEvent *event)
{
    if (!m_unloaded) {
        m_unloaded = true;
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        runCommand([this] { onUnload(); });
        // What was not saved by an update or a move is dropped, in every state.
        if (adoPrimaryRS)
            adoPrimaryRS->Close();
    }
    event->accept();
}

void RecordEditor::closeWindow()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

// --- sizes ----------------------------------------------------------------------------------------

// At least the designed size, and room for every control with the grid below them showing ten
// rows: at the designed size the grid shows hardly one.
QSize RecordEditor::sizeHint() const
{
    int right = 0;
    for (const QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control != grdDataGrid && control != picButtons && control != picStatBox)
            right = std::max(right, control->geometry().right());
    for (const QWidget *button : picButtons->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        right = std::max(right, button->geometry().right());
    // The form keeps the margin at its right that its first column keeps at its left.
    const QSize room(right + 1 + px(m_design.columns.first().labelLeft),
                     px(m_design.gridTop + 30 + 2 * BarHeight, Qt::Vertical) +
                         HeightForRows(grdDataGrid, GridRowsAtOpening));
    return pxRect(0, 0, m_design.sizeTwips.width(), m_design.sizeTwips.height()).size().expandedTo(room);
}

void RecordEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    const int outerWidth = frame ? frame->width() : frameGeometry().width();
    const RecordEditorGeometry g = ResizeGeometry(
        {twips(width(), Qt::Horizontal), twips(height(), Qt::Vertical)}, twips(outerWidth, Qt::Horizontal),
        m_design.gridTop, twips(lblStatus->width(), Qt::Horizontal));

    const int barHeight = px(BarHeight, Qt::Vertical);
    picButtons->setGeometry(0, height() - barHeight, width(), barHeight);
    picStatBox->setGeometry(0, height() - barHeight, width(), barHeight);
    // A size the control cannot take (negative, in a very small window) leaves it as it was.
    QRect grid = grdDataGrid->geometry();
    grid.setWidth(px(g.gridWidth));
    if (g.gridHeight >= 0)
        grid.setHeight(px(g.gridHeight, Qt::Vertical));
    grdDataGrid->setGeometry(grid);
    if (g.statusWidth >= 0)
        lblStatus->resize(px(g.statusWidth), lblStatus->height());
    cmdNext->move(px(g.nextLeft), cmdNext->y());
    cmdLast->move(px(g.lastLeft), cmdLast->y());
}

// --- keyboard ---------------------------------------------------------------------------------------

void RecordEditor::watchKeys(QObject *object)
{
    object->installEventFilter(this);
    for (QWidget *child : object->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool RecordEditor::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            watchKeys(child);
        break;
    case QEvent::KeyPress: {
        // A key travels on to the parents of the control that got it when that one passes it on;
        // the window acts on it once, where it arrived.
        QWidget *focus = QApplication::focusWidget();
        if (watched != focus)
            break;
        const bool acted = keyDown(*static_cast<QKeyEvent *>(event));
        // In the grid and the name list the key would move the grid's row or change the name of
        // the row the window just moved to; there it ends with the window. Neither may move away
        // from a row while a box holds text the row refused.
        const bool inList = grdDataGrid->isAncestorOf(focus) || Combo1->isAncestorOf(focus) ||
                            focus == grdDataGrid || focus == Combo1;
        return inList && (acted || holdsRefusedText());
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (grdDataGrid->isAncestorOf(static_cast<QWidget *>(watched)) && holdsRefusedText())
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool RecordEditor::keyDown(const QKeyEvent &key)
{
    if (IsEditing || IsAdding)
        return false;
    const bool ctrl = (key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ==
                      Qt::ControlModifier;
    switch (key.key()) {
    case Qt::Key_Escape:
        closeWindow();
        return true;
    case Qt::Key_End:
        cmdLast_Click();
        return true;
    case Qt::Key_Home:
        cmdFirst_Click();
        return true;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        ctrl ? cmdFirst_Click() : cmdPrevious_Click();
        return true;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        ctrl ? cmdLast_Click() : cmdNext_Click();
        return true;
    default:
        return false;
    }
}

// A box whose text differs from its field and is no value the field could take.
bool RecordEditor::holdsRefusedText() const
{
    for (const BoundLineEdit *box : txtFields) {
        const Recordset *rs = box->dataSource();
        const int column = rs ? rs->fieldIndex(box->dataField()) : -1;
        if (column < 0 || box->text() == CurrentFieldText(*rs, column))
            continue;
        if (!ValueOfText(box->text(), rs->fieldKind(column).value_or(ColumnKind::Text), rs->fieldName(column))
                 .accepted())
            return true;
    }
    return false;
}

// --- commands ---------------------------------------------------------------------------------------

void RecordEditor::runCommand(const std::function<void()> &command)
{
    try {
        command();
    } catch (const DbError &error) {
        showRefusal(error);
    }
}

QString RecordEditor::refusalText(const DbError &error)
{
    return error.description();
}

void RecordEditor::showRefusal(const DbError &error)
{
    ShowMessage(refusalText(error));
}

// --- commands ---------------------------------------------------------------------------------------

Recordset &RecordEditor::recordset() const
{
    if (!adoPrimaryRS)
        throw DbError(NoRecordset);
    return *adoPrimaryRS;
}

void RecordEditor::ShowBrowseButtons(bool browse)
{
    for (QPushButton *b : {cmdAdd, cmdEdit, cmdDelete, cmdClose})
        b->setVisible(browse);
    cmdUpdate->setVisible(!browse);
    cmdCancel->setVisible(!browse);
    for (QPushButton *b : {cmdNext, cmdFirst, cmdLast, cmdPrevious})
        b->setEnabled(browse);
}

void RecordEditor::showPosition()
{
    if (adoPrimaryRS)
        lblStatus->setText(u"Record: "_qs + QString::number(adoPrimaryRS->AbsolutePosition()));
}

void RecordEditor::Combo1_Click()
{
    // Without a current row there is nothing to fill.
    if (!adoPrimaryRS || !adoPrimaryRS->isOpen() || !adoPrimaryRS->hasCurrentRow())
        return;
    const QString name = TrimmedBlanks(Combo1->currentText());
    const QString id = TrimmedBlanks(Employees::idOfName(name));
    if (!acceptsEmployee(id))
        return;
    runCommand([&] {
        adoPrimaryRS->setValue(txtFields.value(m_design.employeeNumberBox)->dataField(), id);
        adoPrimaryRS->setValue(txtFields.value(m_design.employeeNameBox)->dataField(), name);
    });
}

void RecordEditor::cmdAdd_Click()
{
    runCommand([this] {
        if (!BoundLineEdit::commitAll(this))
            return;
        Recordset &rs = recordset();
        if (!(rs.isBOF() && rs.isEOF()))
            SavedBookmark = rs.bookmark();
        rs.AddNew();
        lblStatus->setText(u"添加记录"_qs);
        IsAdding = true;
        ShowBrowseButtons(false);
    });
}

void RecordEditor::cmdEdit_Click()
{
    lblStatus->setText(u"编辑记录"_qs);
    IsEditing = true;
    ShowBrowseButtons(false);
}

void RecordEditor::cmdUpdate_Click()
{
    runCommand([this] {
        // A box that refuses its text has shown why; nothing of the row is saved until it is put right.
        if (!BoundLineEdit::commitAll(this))
            return;
        Recordset &rs = recordset();
        rs.UpdateBatch();
        if (IsAdding)
            rs.MoveLast();
        IsEditing = false;
        IsAdding = false;
        ShowBrowseButtons(true);
        showPosition();
        afterUpdate();
    });
}

void RecordEditor::cmdCancel_Click()
{
    ShowBrowseButtons(true);
    IsEditing = false;
    IsAdding = false;
    // Each step is tried on its own, and a failure is not shown.
    try {
        recordset().CancelUpdate();
    } catch (const DbError &) {
    }
    try {
        if (SavedBookmark > 0)
            recordset().setBookmark(SavedBookmark);
        else
            recordset().MoveFirst();
        showPosition(); // also when the row was current already, and so nothing moved
    } catch (const DbError &) {
    }
    // Text typed into a box that never reached the row goes as well.
    for (BoundLineEdit *box : std::as_const(txtFields))
        box->setDataSource(adoPrimaryRS.get());
}

void RecordEditor::cmdDelete_Click()
{
    runCommand([this] {
        Recordset &rs = recordset();
        if (const QString refusal = rowRefusal(rs.currentRow()); !refusal.isEmpty())
            throw DbError(refusal);
        rs.Delete();
        rs.MoveNext();
        // After the last remaining row there is none to go to: the window simply has no current row.
        if (rs.isEOF() && rs.RecordCount() > 0)
            rs.MoveLast();
    });
}

void RecordEditor::cmdFirst_Click()
{
    runCommand([this] {
        if (BoundLineEdit::commitAll(this))
            recordset().MoveFirst();
    });
}

void RecordEditor::cmdLast_Click()
{
    runCommand([this] {
        if (BoundLineEdit::commitAll(this))
            recordset().MoveLast();
    });
}

void RecordEditor::cmdNext_Click()
{
    runCommand([this] {
        if (!BoundLineEdit::commitAll(this))
            return;
        Recordset &rs = recordset();
        if (!rs.isEOF())
            rs.MoveNext();
        if (rs.isEOF() && rs.RecordCount() > 0) {
            Dialogs::current().beep();
            rs.MoveLast();
        }
    });
}

void RecordEditor::cmdPrevious_Click()
{
    runCommand([this] {
        if (!BoundLineEdit::commitAll(this))
            return;
        Recordset &rs = recordset();
        if (!rs.isBOF())
            rs.MovePrevious();
        if (rs.isBOF() && rs.RecordCount() > 0) {
            Dialogs::current().beep();
            rs.MoveFirst();
        }
    });
}

#include "UserAdministration.h"

#include "ChildWindow.h"
#include "DatabaseOperations.h"
#include "DbError.h"
#include "Dialogs.h"
#include "PasswordHash.h"
#include "Recordset.h"
#include "RecordsetGrid.h"
#include "RecordsetModel.h"
#include "TypableComboBox.h"
#include "UserGrid.h"
#include "UserLevels.h"
#include "Users.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString OnlySuperAdministrators =
    QStringLiteral("只有超级管理员才能添加、删除用户或修改其他用户的密码！");

QString TextOf(const std::exception &error)
{
    if (const auto *dbError = dynamic_cast<const DbError *>(&error))
        return dbError->description();
    return QString::fromLocal8Bit(error.what());
}

// An empty box stands for the empty name, which the table keeps as text, not as NULL.
QString TypedText(const QLineEdit *box)
{
    const QString text = box->text();
    return text.isNull() ? QStringLiteral("") : text;
}

// A failed lookup tells why; a failed connection has shown its own box already.
void ShowLookupFailure(const QString &message)
{
    if (!message.isEmpty())
        ShowMessage(message);
}

} // namespace

UserAdministration::UserAdministration(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"frmUser"_qs);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"系统用户设置"_qs);
    UseFixedDialogFrame(this);
    createControls();
    layOutControls();

    // A failed load leaves the grid empty; a failed connection has shown its box.
    QString message;
    m_users = Users::all(message);
    if (m_users) {
        auto *passwords = new MaskedPasswordDelegate(dgUser);
        passwords->passwordTyped = [this](const QModelIndex &index, const QString &typed) {
            storeTypedPassword(index, typed);
        };
        dgUser->setItemDelegateForColumn(m_users->fieldIndex(Users::GridPasswordColumn), passwords);
    }
    bindGrid();
}

UserAdministration::~UserAdministration() = default;

void UserAdministration::createControls()
{
    frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);

    const QString captions[] = {u"用户名:"_qs, u"用户密码:"_qs, u"在输入一次:"_qs, u"用户级别:"_qs,
                                u"您可以直接修改表格中的密码来更改对应用户的密码!"_qs};
    for (int i = 0; i < 5; ++i) {
        lbl[i] = new QLabel(captions[i], frame);
        lbl[i]->setObjectName(u"lbl(%1)"_qs.arg(i));
    }
    UsrUserName = new QLineEdit(frame);
    UsrUserName->setObjectName(u"UsrUserName"_qs);
    for (int i = 0; i < 2; ++i) {
        txtPws1[i] = new QLineEdit(frame);
        txtPws1[i]->setObjectName(u"txtPws1(%1)"_qs.arg(i));
        txtPws1[i]->setEchoMode(QLineEdit::Password);
        // Every character shows as "*", whatever mask the style would draw.
        txtPws1[i]->setStyleSheet(u"lineedit-password-character: 42"_qs);
    }
    // The typed text is checked against the level names.
    ComUserLevel = NewTypableComboBox(u"ComUserLevel"_qs, frame);
    ComUserLevel->addItems({u"普通用户"_qs, u"超级管理员"_qs});
    ComUserLevel->setCurrentIndex(0);

    IsBAddUser = new QPushButton(u"新增"_qs, frame);
    IsBAddUser->setObjectName(u"IsBAddUser"_qs);
    IsBDel = new QPushButton(u"删除"_qs, frame);
    IsBDel->setObjectName(u"IsBDel"_qs);
    IsBCancel = new QPushButton(u"取消"_qs, frame);
    IsBCancel->setObjectName(u"IsBCancel"_qs);
    // A click on Cancel leaves the focus where it is, so no leave-check stands in its way.
    IsBCancel->setFocusPolicy(Qt::TabFocus);
    for (QPushButton *button : {IsBAddUser, IsBDel, IsBCancel})
        button->setAutoDefault(false);

    dgUser = new RecordsetGrid(frame);
    dgUser->setObjectName(u"dgUser"_qs);
    dgUser->setWindowTitle(u"系统用户信息设置"_qs);
    dgUser->beforeEdit = [this](int column) { return mayEditCell(column); };
    m_gridCaption = new QLabel(dgUser->windowTitle(), frame);
    m_gridCaption->setAlignment(Qt::AlignCenter);
    m_gridCaption->setFrameShape(QFrame::StyledPanel);
    m_gridCaption->setAutoFillBackground(true);
    m_gridCaption->setBackgroundRole(QPalette::Button);

    auto *columnCaptions = new ColumnCaptions(dgUser);
    columnCaptions->setSourceModel(dgUser->recordsetModel());
    columnCaptions->setCaption(Users::NameColumn, u"用户名"_qs);
    columnCaptions->setCaption(Users::GridPasswordColumn, u"密码"_qs);
    columnCaptions->setCaption(Users::LevelColumn, u"用户级别"_qs);
    dgUser->horizontalHeader()->setModel(columnCaptions);
    dgUser->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    connect(IsBAddUser, &QPushButton::clicked, this, &UserAdministration::addUser);
    connect(IsBDel, &QPushButton::clicked, this, &UserAdministration::deleteUser);
    connect(IsBCancel, &QPushButton::clicked, this, &UserAdministration::cancel);
    for (QWidget *box : std::initializer_list<QWidget *>{UsrUserName, txtPws1[0], txtPws1[1], ComUserLevel})
        box->installEventFilter(this);
}

void UserAdministration::layOutControls()
{
    auto *boxes = new QGridLayout;
    const std::pair<QLabel *, QWidget *> rows[] = {
        {lbl[0], UsrUserName}, {lbl[1], txtPws1[0]}, {lbl[2], txtPws1[1]}, {lbl[3], ComUserLevel}};
    for (int row = 0; row < 4; ++row) {
        boxes->addWidget(rows[row].first, row, 0);
        boxes->addWidget(rows[row].second, row, 1);
    }
    boxes->setColumnMinimumWidth(1, fontMetrics().horizontalAdvance(u'M') * 16);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {IsBAddUser, IsBDel, IsBCancel})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *top = new QHBoxLayout;
    top->addLayout(boxes, 1);
    top->addSpacing(fontMetrics().horizontalAdvance(u'M') * 2);
    top->addLayout(buttons);

    auto *grid = new QVBoxLayout;
    grid->setSpacing(0);
    grid->addWidget(m_gridCaption);
    grid->addWidget(dgUser);
    dgUser->setMinimumHeight(dgUser->verticalHeader()->defaultSectionSize() * 8);

    auto *inFrame = new QVBoxLayout(frame);
    inFrame->addLayout(top);
    inFrame->addWidget(lbl[4]);
    inFrame->addLayout(grid);

    auto *window = new QVBoxLayout(this);
    window->setSizeConstraint(QLayout::SetFixedSize);
    window->addWidget(frame);

    setTabOrder(UsrUserName, txtPws1[0]);
    setTabOrder(txtPws1[0], txtPws1[1]);
    setTabOrder(txtPws1[1], ComUserLevel);
    setTabOrder(ComUserLevel, IsBAddUser);
    setTabOrder(IsBAddUser, IsBDel);
    setTabOrder(IsBDel, IsBCancel);
    setTabOrder(IsBCancel, dgUser);
}

// The grid shows the three columns of the user list; the others stay hidden, also after a rebind,
// which forgets what the header hid.
void UserAdministration::bindGrid()
{
    dgUser->setDataSource(m_users.get());
    if (!m_users)
        return;
    for (int column = 0; column < m_users->fieldCount(); ++column) {
        const QString name = m_users->fieldName(column);
        const bool shown = !name.compare(Users::NameColumn, Qt::CaseInsensitive) ||
                           !name.compare(Users::GridPasswordColumn, Qt::CaseInsensitive) ||
                           !name.compare(Users::LevelColumn, Qt::CaseInsensitive);
        dgUser->setColumnHidden(column, !shown);
    }
}

bool UserAdministration::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched != UsrUserName) {
            focusNextChild();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (watched == txtPws1[0] || watched == txtPws1[1])
            static_cast<QLineEdit *>(watched)->selectAll();
        break;
    case QEvent::FocusOut:
        checkWhenLeft(watched, *static_cast<QFocusEvent *>(event));
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The user left the box for another control of this window: the check runs at once, before that
// control acts on the click or key that moved the focus; a refusal waits until the focus has
// settled, so that its box and its move of the focus do not cut into the focus change. Moves made by
// code, to a popup or to another window run no check.
void UserAdministration::checkWhenLeft(QObject *box, const QFocusEvent &event)
{
    // A new leave: what an earlier refusal took is over.
    m_clickTakenBy = nullptr;
    const Qt::FocusReason reason = event.reason();
    const bool byUser = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                        reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
    const QWidget *next = QApplication::focusWidget();
    if (!byUser || !next || !isAncestorOf(next))
        return;
    if (box == ComUserLevel)
        checkLevel(Refusal::Queued);
    else if (box == UsrUserName)
        checkName(Refusal::Queued);
}

void UserAdministration::refuse(const QString &message, QWidget *box, Refusal refusal)
{
    if (refusal == Refusal::Queued) {
        // The control the user was moving to does not act on this click: the refusal is its one
        // box, and the focus goes back into the box.
        m_clickTakenBy = QApplication::focusWidget();
        QTimer::singleShot(0, this, [this, message, box] {
            if (!Cancelling)
                refuse(message, box, Refusal::Now);
        });
        return;
    }
    ShowMessage(message);
    box->setFocus(Qt::OtherFocusReason);
}

void UserAdministration::checkLevel(Refusal refusal)
{
    if (Cancelling)
        return;
    NewUserLevel = LevelOfName(ComUserLevel->currentText());
    if (NewUserLevel == UserLevel::None)
        refuse(u"请选择合法的职位!"_qs, ComUserLevel, refusal);
}

// The table is asked, by the login's own comparison of names, so that a name is refused exactly
// when the login could not tell it from a stored one: users added here count, and so do users added
// elsewhere since the window opened. A failed lookup refuses the name with its message.
void UserAdministration::checkName(Refusal refusal)
{
    if (Cancelling)
        return;
    QString message;
    const std::optional<bool> taken = Users::nameTaken(TypedText(UsrUserName), message);
    NameIsFree = taken == false;
    if (taken == true)
        refuse(u"库里已经有改用名,请输入新的用户名称!"_qs, UsrUserName, refusal);
    else if (!taken && !message.isEmpty())
        refuse(message, UsrUserName, refusal);
    if (!m_users)
        return;
    try {
        if (m_users->RecordCount() > 0)
            m_users->MoveFirst();
    } catch (const DbError &error) {
        ShowMessage(error.description());
    }
    bindGrid();
}

bool UserAdministration::clickTakenByRefusal(const QWidget *button)
{
    if (!button || m_clickTakenBy != button)
        return false;
    m_clickTakenBy = nullptr;
    return true;
}

bool UserAdministration::mayManageUsers()
{
    QString message;
    const std::optional<int> level = LevelOfCurrentUser(message);
    if (!level) {
        ShowLookupFailure(message);
        return false;
    }
    if (*level == UserLevel::SuperAdministrator)
        return true;
    ShowMessage(OnlySuperAdministrators);
    return false;
}

void UserAdministration::addUser()
{
    if (clickTakenByRefusal(IsBAddUser) || !mayManageUsers())
        return;
    if (txtPws1[0]->text() != txtPws1[1]->text()) {
        ShowMessage(u"输入的密码二次不一致,请确认!"_qs);
        txtPws1[0]->setFocus(Qt::OtherFocusReason);
        return;
    }
    checkLevel();
    if (NewUserLevel == UserLevel::None)
        return;
    checkName();
    if (!NameIsFree || !m_users)
        return;
    // The new row is written at once; one the table refuses is dropped again and the boxes keep
    // what was typed.
    try {
        const QString password = HashPassword(txtPws1[0]->text());
        m_users->AddNew();
        m_users->setValue(Users::NameColumn, TypedText(UsrUserName));
        m_users->setValue(Users::GridPasswordColumn, password);
        m_users->setValue(Users::IdColumn, NewUserLevel);
        m_users->setValue(Users::LevelColumn, NewUserLevel);
        m_users->Update();
    } catch (const std::exception &error) {
        m_users->CancelUpdate();
        ShowMessage(TextOf(error));
        return;
    }
    UsrUserName->clear();
    txtPws1[0]->clear();
    txtPws1[1]->clear();
    bindGrid();
}

void UserAdministration::deleteUser()
{
    if (clickTakenByRefusal(IsBDel) || !m_users || !m_users->hasCurrentRow() || !mayManageUsers())
        return;
    const QVariant stored = m_users->value(Users::NameColumn);
    const QString name = stored.isNull() ? QString() : stored.toString();
    const std::optional<bool> last = isLastSuperAdministrator(name);
    if (!last)
        return;
    if (*last) {
        ShowMessage(u"不能删除唯一一个超级管理员!"_qs);
        return;
    }
    if (ShowMessage(u"您确认要删除 用户:"_qs + name + u"的相关信息?"_qs, Dialogs::Ok | Dialogs::Cancel,
                    Dialogs::Icon::Question) == Dialogs::Cancel)
        return;
    try {
        m_users->Delete();
    } catch (const DbError &error) {
        ShowMessage(error.description());
    }
}

// Asks the table, not the loaded rows, so that a super administrator added or removed elsewhere
// counts. A failed lookup stops the delete rather than skip the protection.
std::optional<bool> UserAdministration::isLastSuperAdministrator(const QString &name)
{
    QString message;
    const std::unique_ptr<Recordset> user = Users::findByName(name, message);
    if (!user) {
        ShowLookupFailure(message);
        return std::nullopt;
    }
    if (user->RecordCount() == 0 || user->value(Users::LevelColumn).toInt() != UserLevel::SuperAdministrator)
        return false;
    const std::unique_ptr<Recordset> superAdministrators = Users::superAdministrators(message);
    if (!superAdministrators) {
        ShowLookupFailure(message);
        return std::nullopt;
    }
    return superAdministrators->RecordCount() == 1;
}

void UserAdministration::cancel()
{
    Cancelling = true;
    FrameOf(this)->close();
}

// Only the password column can be edited: a user his own password (the row his login matched), a
// super administrator anyone's.
bool UserAdministration::mayEditCell(int column)
{
    if (!m_users || !m_users->hasCurrentRow() || column != m_users->fieldIndex(Users::GridPasswordColumn))
        return false;
    return IsCurrentUserRow(m_users->value(Users::KeyColumn)) || mayManageUsers();
}

// The grid commits a password edit at once: the row gets the hash of the typed text and is
// written. A row the table refuses keeps its stored password.
void UserAdministration::storeTypedPassword(const QModelIndex &index, const QString &typed)
{
    if (!m_users || !m_users->isOpen() || index.row() != m_users->currentRow())
        return;
    try {
        m_users->setValue(Users::GridPasswordColumn, HashPassword(typed));
        m_users->Update();
    } catch (const std::exception &error) {
        m_users->CancelUpdate();
        ShowMessage(TextOf(error));
    }
}

// A password still being typed in the grid is stored, not lost, when the window closes; the editor
// goes before the grid lets its rows go.
void UserAdministration::finishPasswordEdit()
{
    if (!m_users || !m_users->hasCurrentRow())
        return;
    const int password = m_users->fieldIndex(Users::GridPasswordColumn);
    QWidget *editor = dgUser->indexWidget(dgUser->model()->index(m_users->currentRow(), password));
    if (!editor)
        return;
    QAbstractItemDelegate *delegate = dgUser->itemDelegateForColumn(password);
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor);
}

void UserAdministration::closeEvent(QCloseEvent *event)
{
    finishPasswordEdit();
    // The focus leaving the boxes as the window goes runs no check.
    Cancelling = true;
    dgUser->setDataSource(nullptr);
    if (m_users)
        m_users->Close();
    m_users.reset();
    event->accept();
}

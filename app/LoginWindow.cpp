#include "LoginWindow.h"

#include "CatalogSchema.h"
#include "Database.h"
#include "DatabaseOperations.h"
#include "DbError.h"
#include "Dialogs.h"
#include "LoginState.h"
#include "PasswordHash.h"
#include "ProgramEnd.h"
#include "Recordset.h"
#include "Settings.h"
#include "Twips.h"
#include "Users.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace {

constexpr int MaxFailedAttempts = 10;
constexpr int SuperAdministratorLevel = 1;
const QString UserNameKey = QStringLiteral("UserName");

// A brass key lying across the picture: a ring, a shaft and two teeth.
QPixmap KeyPicture(qreal ratio)
{
    constexpr int Side = 48;
    QPixmap picture(QSize(Side, Side) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(Side / 2.0, Side / 2.0);
    painter.rotate(-35);
    QPainterPath key;
    key.addEllipse(QPointF(-12, 0), 9, 9);
    key.addRect(-4, -2.5, 24, 5);
    key.addRect(13, 2.5, 3.5, 6);
    key.addRect(7, 2.5, 3.5, 4.5);
    key = key.simplified();
    QPainterPath hole;
    hole.addEllipse(QPointF(-14, 0), 3.5, 3.5);
    painter.setPen(QPen(QColor(120, 85, 10), 1.5));
    painter.setBrush(QColor(222, 176, 48));
    painter.drawPath(key.subtracted(hole));
    return picture;
}

// Half goes to the even neighbour, as the placement asks.
double RoundHalfToEven(double value)
{
    return std::nearbyint(value); // the default rounding mode is to nearest, ties to even
}

QString RemainingChancesText(int remaining)
{
    return u"您输入的用户或密码不正确,请重新输入!\r\n还有"_qs + QString::number(remaining) + u"机会!"_qs;
}

} // namespace

LoginWindow::LoginWindow(QWidget *parent)
    : QWidget(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"frmLogin"_qs);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"用户登陆"_qs);

    imgKey = new QLabel(this);
    imgKey->setObjectName(u"imgKey"_qs);
    imgKey->setPixmap(KeyPicture(devicePixelRatioF()));
    imgKey->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    lblUser[0] = new QLabel(u"用户名:"_qs, this);
    lblUser[0]->setObjectName(u"lblUser(0)"_qs);
    TxtUser = new QLineEdit(this);
    TxtUser->setObjectName(u"TxtUser"_qs);
    lblUser[1] = new QLabel(u"密码:"_qs, this);
    lblUser[1]->setObjectName(u"lblUser(1)"_qs);
    txtPws = new QLineEdit(this);
    txtPws->setObjectName(u"txtPws"_qs);
    txtPws->setEchoMode(QLineEdit::Password);
    // Every character shows as "*", whatever mask the style would draw.
    txtPws->setStyleSheet(u"lineedit-password-character: 42"_qs);
    IsBOK = new QPushButton(u"登陆"_qs, this);
    IsBOK->setObjectName(u"IsBOK"_qs);
    IsBCancel = new QPushButton(u"取消"_qs, this);
    IsBCancel->setObjectName(u"IsBCancel"_qs);
    layOutControls();

    connect(IsBOK, &QPushButton::clicked, this, &LoginWindow::logIn);
    connect(txtPws, &QLineEdit::returnPressed, this, &LoginWindow::logIn);
    connect(IsBCancel, &QPushButton::clicked, this, &LoginWindow::cancel);
    txtPws->installEventFilter(this);

    TxtUser->setText(ReadIni(UserNameKey, u"admin"_qs));
    LoginState::LoggedIn = false;
    // Qt hands this focus over when the window becomes active.
    (TxtUser->text().isEmpty() ? TxtUser : txtPws)->setFocus();
}

// The key at the left, the two boxes with their labels, the buttons below; the window takes the size
// they need and keeps it.
void LoginWindow::layOutControls()
{
    for (QLineEdit *box : {TxtUser, txtPws})
        box->setMinimumWidth(200);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(IsBOK);
    buttons->addWidget(IsBCancel);
    auto *layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setHorizontalSpacing(12);
    layout->addWidget(imgKey, 0, 0, 3, 1);
    layout->addWidget(lblUser[0], 0, 1);
    layout->addWidget(TxtUser, 0, 2);
    layout->addWidget(lblUser[1], 1, 1);
    layout->addWidget(txtPws, 1, 2);
    layout->addLayout(buttons, 2, 1, 1, 2);
    setTabOrder(TxtUser, txtPws);
    setTabOrder(txtPws, IsBOK);
    setTabOrder(IsBOK, IsBCancel);
}

// Centred across, a quarter of the free height from the top, computed in twips on the outer size.
// The frame's size is known once the window is shown; where the window manager adds its frame only
// later, its top-left corner still lands here.
void LoginWindow::placeOnScreen()
{
    const QScreen *screen = this->screen();
    const QRectF screenTwips = PixelsToTwips(screen->geometry(), screen);
    const QRectF windowTwips = PixelsToTwips(frameGeometry(), screen);
    const double left = RoundHalfToEven((screenTwips.width() - windowTwips.width()) / 2);
    const double top = RoundHalfToEven((screenTwips.height() - windowTwips.height()) / 4);
    move(screen->geometry().topLeft() +
         QPoint(TwipsToPixels(left, Qt::Horizontal, screen), TwipsToPixels(top, Qt::Vertical, screen)));
}

void LoginWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeOnScreen();
    }
}

bool LoginWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPws && event->type() == QEvent::FocusIn)
        txtPws->selectAll();
    return QWidget::eventFilter(watched, event);
}

void LoginWindow::closeEvent(QCloseEvent *event)
{
    // There is no close box: the window closes only through its buttons and a successful login, not
    // at a window manager's close request.
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

void LoginWindow::logIn()
{
    QString message;
    std::unique_ptr<Recordset> user = Users::findForLogin(TxtUser->text(), message);
    // A failed connection has been reported by the data layer; a failed query (a catalog without
    // its user table) is told with the database's error. Neither counts as an attempt.
    if (!user) {
        if (!message.isEmpty())
            ShowMessage(message);
        return;
    }
    const QVariant stored = user->RecordCount() == 1 ? user->value(Users::PasswordColumn) : QVariant();
    const bool accepted = user->RecordCount() == 1 && VerifyPassword(txtPws->text(), stored);
    // A catalog at another schema version stops the login before it writes anything; that is no
    // failed attempt.
    if (accepted && !catalogVersionAccepted(*user))
        return;
    if (accepted && !IsPasswordHash(stored.toString()))
        upgradeClearTextPassword(*user);
    const QVariant key = accepted ? user->value(Users::KeyColumn) : QVariant();
    // The history of changes names the user as the table spells him, whatever case was typed.
    const QString storedName = accepted ? user->value(Users::NameColumn).toString() : QString();
    user->Close();
    user.reset();
    if (!accepted) {
        countFailure();
        return;
    }
    LoginState::LoggedIn = true;
    LoginState::CurrentUser = TxtUser->text();
    LoginState::CurrentUserKey = key;
    SetProgramUser(storedName);
    closeWindow();
}

// Nobody works in a catalog whose schema is not the one this program knows. An older one is
// upgraded by a super administrator when he agrees; a newer one is left as it is.
bool LoginWindow::catalogVersionAccepted(const Recordset &user)
{
    const int known = CurrentSchemaVersion();
    int found = 0;
    try {
        found = ProgramCatalogSchemaVersion();
    } catch (const DbError &error) {
        ShowMessage(error.description());
        return false;
    }
    if (found == known)
        return true;
    if (found > known) {
        ShowMessage(
            u"数据库结构的版本是 %1，比本程序认识的版本 %2 新。请使用新版本的程序。"_qs.arg(found).arg(known),
            Dialogs::Ok, Dialogs::Icon::Exclamation);
        return false;
    }
    const QString older = u"数据库结构的版本是 %1，本程序需要版本 %2。"_qs.arg(found).arg(known);
    if (user.value(u"UserLevel"_qs).toInt() != SuperAdministratorLevel) {
        ShowMessage(older + u"请超级管理员升级数据库（karvelin-setup --upgrade）。"_qs, Dialogs::Ok,
                    Dialogs::Icon::Exclamation);
        return false;
    }
    if (ShowMessage(older + u"现在升级数据库吗？"_qs, Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return false;
    try {
        const SchemaUpgrade upgrade = UpgradeProgramCatalog();
        ShowMessage(u"数据库已从版本 %1 升级到版本 %2。"_qs.arg(upgrade.from).arg(upgrade.to));
        return true;
    } catch (const DbError &error) {
        ShowMessage(error.description());
        return false;
    }
}

// A password left in clear text by an earlier version is stored as a hash from now on.
void LoginWindow::upgradeClearTextPassword(Recordset &user)
{
    // The password was right, so a failed write does not stop the login: the clear text stays for
    // the next login to replace, and the box tells why it could not be written.
    try {
        user.setValue(Users::PasswordColumn, HashPassword(txtPws->text()));
        user.Update();
    } catch (const DbError &error) {
        ShowMessage(error.description());
    } catch (const std::exception &error) {
        ShowMessage(QString::fromLocal8Bit(error.what()));
    }
}

void LoginWindow::countFailure()
{
    ++FailedAttempts;
    if (FailedAttempts == MaxFailedAttempts) {
        ShowMessage(
            u"连续10没输入正确的用户名或密码,请重新开启程序运行,若在次无法成功登入,请与管理员联系!"_qs);
        EndProgram();
        return;
    }
    ShowMessage(RemainingChancesText(MaxFailedAttempts - FailedAttempts));
    txtPws->setFocus(Qt::OtherFocusReason);
    txtPws->selectAll();
}

void LoginWindow::cancel()
{
    closeWindow();
    EndProgram();
}

void LoginWindow::closeWindow()
{
    m_closing = true;
    close();
    if (!LoginState::LoggedIn)
        return;
    WriteIni(UserNameKey, TxtUser->text());
    emit loggedIn();
}

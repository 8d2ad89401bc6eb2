#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QComboBox;
class QFocusEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class Recordset;
class RecordsetGrid;

// The system users (form frmUser): every row of tblUser in a grid, and the name, password and level of the
// user being added. Only a super administrator may add or delete users or set another user's password.
class UserAdministration : public QWidget {
    Q_OBJECT
public:
    explicit UserAdministration(QWidget *parent = nullptr);
    ~UserAdministration() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void layOutControls();
    void bindGrid();
    // The two checks that also run when their box loses the focus. Each sets its variable and
    // refuses what it found wrong, with its message and the focus back in its box.
    enum class Refusal { Now, Queued };
    void checkLevel(Refusal refusal = Refusal::Now);
    void checkName(Refusal refusal = Refusal::Now);
    void checkWhenLeft(QObject *box, const QFocusEvent &event);
    void refuse(const QString &message, QWidget *box, Refusal refusal);
    // True, once, for the click on `button` that left a box whose check refused it.
    bool clickTakenByRefusal(const QWidget *button);
    void addUser();
    void deleteUser();
    // Whether the current row's user is the only super administrator; std::nullopt when the
    // lookup failed, which has been shown.
    std::optional<bool> isLastSuperAdministrator(const QString &name);
    void cancel();
    bool mayEditCell(int column);
    void storeTypedPassword(const QModelIndex &index, const QString &typed);
    void finishPasswordEdit();
    // True for a super administrator; anyone else is told why not.
    bool mayManageUsers();

    QFrame *frame;
    QLabel *lbl[5];
    QLineEdit *UsrUserName;
    QLineEdit *txtPws1[2];
    QComboBox *ComUserLevel;
    QPushButton *IsBAddUser;
    QPushButton *IsBDel;
    QPushButton *IsBCancel;
    QLabel *m_gridCaption;
    RecordsetGrid *dgUser;

    std::unique_ptr<Recordset> m_users;
    int NewUserLevel = 0;
    bool NameIsFree = false;
    bool Cancelling = false;
    QPointer<QWidget> m_clickTakenBy; // the control a refused leave was moving to
};

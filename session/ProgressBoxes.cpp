/*
 * Supplies the progress box for background work as a factory, which makes a new dialog wrapper for
 * each label; the dialog shows itself on construction and is then driven through the ProgressBox
 * interface.
 */
#include "ProgressBoxes.h"

#include "Dialogs.h"
#include "BackgroundWork.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>
#include <limits>

namespace {

class QtProgressBox final : public ProgressBox {
public:
    explicit QtProgressBox(const QString &label)
        : m_dialog(label, QStringLiteral("取消"), 0, 0, QApplication::activeWindow())
    {
        m_dialog.setWindowTitle(AppTitle);
        // Every window waits on the work: none may start another thing meanwhile.
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(0);
        // Without these two, reaching the maximum would reset and hide the box, even if more
        // progress follows.
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.show();
    }

    // Totals beyond int are scaled down, and `done` with them: 5,000,000,000 gives a scale of 2 +
    // 1 = 3 and a maximum of 1,666,666,666. A `done` above the total is capped to it.
    void setProgress(qint64 done, qint64 total) override
    {
        // A bar without a total goes to and fro; QProgressDialog counts in int.
        const int scale =
            total > std::numeric_limits<int>::max() ? int(total / std::numeric_limits<int>::max() + 1) : 1;
        if (m_dialog.maximum() != int(total / scale))
            m_dialog.setMaximum(int(total / scale));
        if (total > 0)
            m_dialog.setValue(int(std::min(done, total) / scale));
    }
    void setLabel(const QString &label) override { m_dialog.setLabelText(label); }
    bool wasCancelled() const override { return m_dialog.wasCanceled(); }

private:
    QProgressDialog m_dialog;
};

} // namespace

void InstallQtProgressBoxes()
{
    InstallProgressBoxes([](const QString &label) { return std::make_unique<QtProgressBox>(label); });
}

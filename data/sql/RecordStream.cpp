// The rows read again forward only on a connection of their own, so an export runs on another thread.
#include "RecordStream.h"

#include "DbError.h"
#include "RecordsetShape.h"

#include <atomic>

namespace {

QString nextStreamConnectionName()
{
    // Qt registers connections by name for the whole process, and the atomic counter keeps streams
    // started on different threads from taking the same name.
    static std::atomic<quint64> counter = 0;
    return QStringLiteral("karvelin-stream-%1").arg(++counter);
}

} // namespace

RecordStream::~RecordStream()
{
    finish();
}

RecordStream::RecordStream(RecordStream &&other) noexcept
{
    *this = std::move(other);
}

RecordStream &RecordStream::operator=(RecordStream &&other) noexcept
{
    // This stream's own query and connection go first; once the name is overwritten, nothing could
    // remove that connection.
    finish();
    m_params = std::move(other.m_params);
    m_statement = std::move(other.m_statement);
    m_parameters = std::move(other.m_parameters);
    m_names = std::move(other.m_names);
    m_kinds = std::move(other.m_kinds);
    m_count = other.m_count;
    m_read = other.m_read;
    // Leaves the source's name empty, so that its destructor does not remove the connection that
    // now belongs here.
    m_connectionName = std::exchange(other.m_connectionName, QString());
    m_query = std::move(other.m_query);
    return *this;
}

void RecordStream::start()
{
    finish();
    // Stored before the connection opens, so finish() can still remove it if a later step throws.
    m_connectionName = nextStreamConnectionName();
    QSqlDatabase db = OpenDatabase(m_params, m_connectionName);
    Dialect::of(m_params.engine).prepareSequentialRead(db);
    m_query =
        std::make_unique<QSqlQuery>(RunQueryOn(db, Dialect::of(m_params.engine), m_statement, m_parameters));
    m_read = 0;
}

bool RecordStream::next(QList<QVariant> &values)
{
    if (!m_query || m_read >= m_count)
        return false;
    if (!m_query->next()) {
        if (m_query->lastError().isValid())
            throw DbError(ErrorDescription(m_query->lastError()));
        return false;
    }
    values = RowValues(*m_query, int(m_names.size()));
    ++m_read;
    return true;
}

void RecordStream::finish()
{
    // The query must be gone before removeDatabase, which expects no query to be using the
    // connection.
    m_query.reset();
    if (!m_connectionName.isEmpty())
        QSqlDatabase::removeDatabase(std::exchange(m_connectionName, QString()));
}

#pragma once

#include <QString>
#include <stdexcept>

// A database operation that failed. `description` is the text a window shows the user.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }
    const QString &description() const { return m_description; }

private:
    QString m_description;
};

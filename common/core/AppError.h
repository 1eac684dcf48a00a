#pragma once

#include <QString>
#include <stdexcept>

// The one exception type of the suite: it carries the text the user is shown.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

/*
 * Loads a shared library by file name and looks up its functions by symbol, turning a failed load
 * or a missing symbol into an AppError that names the library and the reason.
 */
#include "LibraryOnDemand.h"

#include "AppError.h"

LibraryOnDemand::LibraryOnDemand(const char *fileName) : m_library(QString::fromLatin1(fileName))
{
    if (!m_library.load())
        throw AppError(QStringLiteral("The library %1 could not be loaded: %2").arg(QLatin1String(fileName), m_library.errorString()));
}

QFunctionPointer LibraryOnDemand::Resolve(const char *symbol) const
{
    const QFunctionPointer function = m_library.resolve(symbol);
    if (!function)
        throw AppError(QStringLiteral("The library %1 has no function %2.").arg(m_library.fileName(), QLatin1String(symbol)));
    return function;
}

#pragma once

#include <QLibrary>

// A shared library that only some exports need is loaded the first time one of them runs,
// not when the program starts: the zip and spreadsheet libraries, with the crypto library
// they bring along, cost every start some milliseconds of dynamic linking otherwise.
//
// A user lists the functions it calls by their names in the library's own header:
//   #define ZIP_FUNCTIONS(F) F(zip_open) F(zip_close)
//   struct ZipFunctions
//   {
//       static constexpr const char *FileName = "libzip.so.4";
//       ZIP_FUNCTIONS(ON_DEMAND_POINTER)
//       void Resolve(const LibraryOnDemand &library) { ZIP_FUNCTIONS(ON_DEMAND_RESOLVE) }
//   };
// and calls them through FunctionsOnDemand<ZipFunctions>().zip_open(...).
class LibraryOnDemand
{
public:
    // Throws AppError when the library cannot be loaded.
    explicit LibraryOnDemand(const char *fileName);
    // Throws AppError when the library has no such function.
    QFunctionPointer Resolve(const char *symbol) const;

private:
    // Left loaded when this goes: the functions taken from it stay in use.
    mutable QLibrary m_library;
};

#define ON_DEMAND_POINTER(name) decltype(&::name) name = nullptr;
#define ON_DEMAND_RESOLVE(name) name = reinterpret_cast<decltype(&::name)>(library.Resolve(#name));

// The functions, loaded on the first call; a failed load throws and is tried again next time.
template <typename Functions>
const Functions &FunctionsOnDemand()
{
    static const Functions functions = [] {
        const LibraryOnDemand library(Functions::FileName);
        Functions f;
        f.Resolve(library);
        return f;
    }();
    return functions;
}

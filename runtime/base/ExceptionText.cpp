/*
 * Names the exception in flight by rethrowing it and catching it by type.
 */
#include "ExceptionText.h"

#include <exception>

std::string CurrentExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

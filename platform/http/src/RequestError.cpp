/*
 * Passes the text to the I/O error base and keeps the kind.
 */
#include "http/RequestError.h"

namespace Http {

RequestError::RequestError(ResultKind kind, const std::string& text) : Runtime::IOError(text), kind_(kind) {}

}  // namespace Http

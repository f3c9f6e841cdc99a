// How an HTTP request ended, so that a caller can tell a server that could not be reached from one that
// answered with an error.
#pragma once

namespace Http {

enum class ResultKind {
    Pending,            // still transferring
    Succeeded,          // an answer with a status below 400 was received in full
    ConnectionFailure,  // no complete answer: name, connection, TLS, protocol or redirect failure
    ErrorStatus,        // the server answered with a status of 400 or more
    DataFailure,        // the answer arrived but its body could not be taken in
    Aborted,            // ended by its owner, or by the client closing first
};

}  // namespace Http

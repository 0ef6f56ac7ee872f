/*
 * Turns two exception types into their message text; an empty message still counts as a refusal,
 * unlike nullopt.
 */
#include "opening/Refusal.h"

#include "opening/PostingRefused.h"
#include "sql/DatabaseError.h"

std::optional<QString> refusalOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const sql::DatabaseError& error) {
        return error.message();
    } catch (const PostingRefused& error) {
        return error.message();
    }
    return std::nullopt;
}

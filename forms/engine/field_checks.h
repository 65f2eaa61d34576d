#pragma once
// A screen's field checks as data: a table beside its field table that names
// each field's check, in the order a pass runs them.
//
// A check is a short function of the screen's context (its fields, its
// variables) and the field number. It returns what it found: nothing, the
// field in error with the message's code, or a request for something only
// the screen can open (a list to choose from, a maintenance form, a
// question), with what the request is about. The screen opens it and hands
// back the finding of the check's continuation; no check opens a window.
//
// runChecks() is the pass: one field alone, or every field from a first one
// on, in table order, stopping at the first field in error, at one whose
// check could not run, or where a check ends the pass. The form engine runs the field's check when the field is
// left (FormEngine::Screen::fieldCheck); CONFERMA runs the pass.
#include <QString>
#include <functional>
#include <span>

namespace vk::fields {

struct Finding {
    int field = 0;         // the field in error; 0 when nothing is wrong
    int code = 0;          // the message's code, when it is not the field's own number
    int request = 0;       // what the screen must open (the screen's own numbering); 0 nothing
    int from = 0;          // the field whose check asks
    QString subject;       // what the request is about: a code, a text typed
    bool endsPass = false; // nothing wrong, and no later field is checked in this pass
    // The check could not run (a table that would not open, its box left
    // with Cancel), and the box has told the operator why: the pass stops at
    // the field, which is not in error. No message of the field's own.
    bool reported = false;

    bool wrong() const { return field != 0 || code != 0; }
    // The error to report: the code, or the field's own number.
    int error() const { return code ? code : field; }

    static Finding none() { return {}; }
    static Finding at(int field, int code = 0) {
        Finding f;
        f.field = field;
        f.code = code;
        return f;
    }
    template <class Request>
    static Finding ask(Request request, int from, const QString& subject = QString()) {
        Finding f;
        f.request = int(request);
        f.from = from;
        f.subject = subject;
        return f;
    }
    static Finding reportedAt(int field) {
        Finding f = at(field);
        f.reported = true;
        return f;
    }
    static Finding stop() {
        Finding f;
        f.endsPass = true;
        return f;
    }
};

// One checked field: its check, and the message it shows when the check
// finds the field in error under its own number (none: the screen words it).
template <class Context>
struct CheckRow {
    int field;
    Finding (*check)(Context&, int field);
    const char* error = nullptr;
};

template <class Context>
using CheckTable = std::span<const CheckRow<Context>>;

// Which fields a pass checks: one field alone, or every field from `from` on.
struct Selection {
    int first = 0;
    bool alone = false;
    static Selection field(int f) { return {f, true}; }
    static Selection fromField(int f) { return {f, false}; }
    bool includes(int f) const { return alone ? f == first : f >= first; }
};

// The screen's answer to a request: it opens what is asked and returns the
// finding of the check's continuation (which may ask again).
using RequestHandler = std::function<Finding(const Finding& request)>;

// The check of the field in the table; nullptr when the field has none.
template <class Context>
const CheckRow<Context>* findCheck(CheckTable<Context> table, int field) {
    for (const CheckRow<Context>& row : table)
        if (row.field == field) return &row;
    return nullptr;
}

// Runs one check and the continuations of its requests; a request with no
// handler counts as answered with nothing.
template <class Context>
Finding runCheck(const CheckRow<Context>& row, Context& context, const RequestHandler& answer) {
    Finding f = row.check(context, row.field);
    while (f.request != 0) f = answer ? answer(f) : Finding::none();
    return f;
}

// The pass over the selected fields in table order. `between`, when set, runs
// after each field found right (the screen's per-field bookkeeping).
template <class Context>
Finding runChecks(CheckTable<Context> table, Context& context, Selection selection, const RequestHandler& answer,
                  const std::function<void(int field)>& between = {}) {
    for (const CheckRow<Context>& row : table) {
        if (!selection.includes(row.field)) continue;
        const Finding f = runCheck(row, context, answer);
        if (f.wrong()) return f;
        if (between) between(row.field);
        if (f.endsPass) return f;
    }
    return Finding::none();
}

}  // namespace vk::fields

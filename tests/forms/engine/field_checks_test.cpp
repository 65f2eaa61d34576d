// A table of checks: the pass over it (which fields, in what order, where it
// stops, how a request is answered), and the form engine running the field's
// check when the operator leaves the field.
#include "forms/engine/field_checks.h"
#include "forms/engine/form_engine.h"

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

#include <map>

using namespace vk::fields;
using namespace vk::ui;

namespace {

// The checks see a text per field and note the fields they ran on.
struct Schede {
    std::map<int, QString> testi;
    std::vector<int> controllati;
};

constexpr int kElenco = 1;

// "" is right, "X" wrong, "E" wrong with code 90, "FINE" ends the pass, "?"
// asks for the list; the list's answer is checked by `scelto`.
Finding controlla(Schede& s, int campo) {
    s.controllati.push_back(campo);
    const QString t = s.testi[campo];
    if (t == QLatin1String("X")) return Finding::at(campo);
    if (t == QLatin1String("E")) return Finding::at(campo, 90);
    if (t == QLatin1String("FINE")) return Finding::stop();
    if (t == QLatin1String("?")) return Finding::ask(kElenco, campo, QStringLiteral("AB"));
    return {};
}

Finding scelto(Schede& s, int campo, const QString& codice) {
    s.testi[campo] = codice;
    return codice == QLatin1String("ABX") ? Finding::at(campo) : Finding();
}

// Out of field order on purpose: the pass runs in the table's order.
constexpr CheckRow<Schede> kTabella[] = {{2, controlla}, {5, controlla}, {3, controlla}, {8, controlla}};

}  // namespace

TEST(FieldChecks, ThePassRunsTheSelectedChecksInTableOrderAndStopsAtTheFirstFinding) {
    struct Caso {
        const char* nome;
        std::map<int, QString> testi;
        Selection selezione;
        std::vector<int> controllati;
        int campo, codice;
        bool fine;
    };
    const std::vector<Caso> casi = {
        {"all right", {}, Selection::fromField(0), {2, 5, 3, 8}, 0, 0, false},
        {"from 3 on", {}, Selection::fromField(3), {5, 3, 8}, 0, 0, false},
        {"one field alone", {}, Selection::field(3), {3}, 0, 0, false},
        {"a field without a check", {}, Selection::field(4), {}, 0, 0, false},
        {"field 0 alone is no pass", {}, Selection::field(0), {}, 0, 0, false},
        {"stops at the first wrong", {{5, "X"}, {8, "X"}}, Selection::fromField(0), {2, 5}, 5, 0, false},
        {"a code of its own", {{3, "E"}}, Selection::fromField(0), {2, 5, 3}, 3, 90, false},
        {"a check ends the pass", {{5, "FINE"}, {3, "X"}}, Selection::fromField(0), {2, 5}, 0, 0, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Schede s{c.testi, {}};
        std::vector<int> dopo;
        const Finding f = runChecks<Schede>(kTabella, s, c.selezione, {}, [&](int campo) { dopo.push_back(campo); });
        EXPECT_EQ(s.controllati, c.controllati);
        EXPECT_EQ(f.field, c.campo);
        EXPECT_EQ(f.code, c.codice);
        EXPECT_EQ(f.endsPass, c.fine);
        // The screen's bookkeeping follows each field found right.
        std::vector<int> giusti = c.controllati;
        if (f.wrong()) giusti.pop_back();
        EXPECT_EQ(dopo, giusti);
    }
}

TEST(FieldChecks, ARequestIsAnsweredByTheScreenThroughTheChecksContinuation) {
    Schede s;
    s.testi[5] = QStringLiteral("?");
    std::vector<QString> richieste;
    QString risposta = QStringLiteral("ABC");
    const RequestHandler elenco = [&](const Finding& r) {
        EXPECT_EQ(r.request, kElenco);
        EXPECT_FALSE(r.wrong());
        richieste.push_back(QString::number(r.from) + QLatin1Char(':') + r.subject);
        return scelto(s, r.from, risposta);
    };
    EXPECT_FALSE(runChecks<Schede>(kTabella, s, Selection::fromField(0), elenco).wrong());
    EXPECT_EQ(s.testi[5], QStringLiteral("ABC"));
    EXPECT_EQ(richieste, std::vector<QString>{"5:AB"});
    EXPECT_EQ(s.controllati, (std::vector<int>{2, 5, 3, 8}));

    // The continuation's finding is the check's: a wrong choice stops the pass.
    s = Schede{};
    s.testi[5] = QStringLiteral("?");
    risposta = QStringLiteral("ABX");
    EXPECT_EQ(runChecks<Schede>(kTabella, s, Selection::fromField(0), elenco).field, 5);
    EXPECT_EQ(s.controllati, (std::vector<int>{2, 5}));

    // With nobody to answer, the request counts as answered with nothing.
    s = Schede{};
    s.testi[5] = QStringLiteral("?");
    EXPECT_FALSE(runChecks<Schede>(kTabella, s, Selection::fromField(0), {}).wrong());
    EXPECT_EQ(s.controllati, (std::vector<int>{2, 5, 3, 8}));
    ASSERT_NE(findCheck<Schede>(kTabella, 8), nullptr);
    EXPECT_EQ(findCheck<Schede>(kTabella, 4), nullptr);
}

namespace {

FieldTable campi() { return {Field(1, "1", {}, 5), Field(2, "1", {}, 5), Field(3, "2", {}, 5)}; }

// Field 2 may not stay "X"; the screen decides what a finding means.
class ProvaControlli : public Form {
public:
    ProvaControlli() : Form(QStringLiteral("ProvaControlli")) { setKeyPreview(true); }
    bool controllaOra = true;
    bool accetta = false;
    std::vector<int> controllati;
    std::vector<int> trovati;
    FormEngine motore{*this, campi(), [this] {
                          FormEngine::Screen s;
                          s.checkWanted = [this](int) { return controllaOra; };
                          s.fieldCheck = [this](int n) {
                              controllati.push_back(n);
                              return n == 2 && motore.box(2).text() == QLatin1String("X") ? Finding::at(2) : Finding();
                          };
                          s.checked = [this](int, const Finding& f) {
                              if (f.wrong()) trovati.push_back(f.field);
                              return !f.wrong() || accetta;
                          };
                          return s;
                      }(),
                      FormEngine::Options{}};

protected:
    void onKeyDown(int& keyCode, int shift) override { motore.keyDown(keyCode, shift); }
    void onKeyPress(int& keyAscii) override { motore.keyPress(keyAscii); }
};

}  // namespace

TEST(FieldChecks, TheEngineRunsTheFieldsCheckWhenTheFieldIsLeft) {
    ProvaControlli f;
    CheckedOperator op;
    f.show();
    FormDriver d(f, &op);
    d.focus("txt", 1).press(vbKeyReturn);
    EXPECT_EQ(f.controllati, std::vector<int>{1});
    EXPECT_EQ(f.activeControl(), &f.motore.box(2));

    // Refused: the focus stays in the field, and the screen saw the finding.
    d.type("x").press(vbKeyReturn);
    EXPECT_EQ(f.activeControl(), &f.motore.box(2));
    EXPECT_EQ(f.trovati, std::vector<int>{2});
    // The screen may let it go (an error forced).
    f.accetta = true;
    d.press(vbKeyReturn);
    EXPECT_EQ(f.activeControl(), &f.motore.box(3));

    // The screen may leave the check for later: nothing runs.
    f.controllati.clear();
    f.controllaOra = false;
    d.press(vbKeyUp);
    EXPECT_EQ(f.activeControl(), &f.motore.box(2));
    EXPECT_TRUE(f.controllati.empty());
}

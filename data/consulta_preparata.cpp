/*
 * Runs parameterised statements on the default workspace's connection and reads columns from their
 * current row. The row-by-row readers share one loop that binds, steps and resets, and the column
 * helpers serve the callback while the statement stands on a row.
 */
#include "data/consulta_preparata.h"

#include "common/null_values.h"
#include "platform/db/connection.h"
#include "platform/db/workspace.h"

#include <algorithm>
#include <array>

void ConsultaPreparata(const QString& sql, const QVariantList& parametri,
                       const std::function<void(const vk::db::Statement&)>& riga) {
    // Answers true for each row, so the shared loop reads to the end.
    ConsultaPreparataFinche(sql, parametri, [&riga](const vk::db::Statement& st) {
        riga(st);
        return true;
    });
}

void ConsultaPreparataFinche(const QString& sql, const QVariantList& parametri,
                             const std::function<bool(const vk::db::Statement&)>& riga) {
    vk::db::Statement& st = vk::db::Workspace::defaultWorkspace().connection().statement(sql);
    try {
        st.bindAll(parametri);
        while (st.step())
            if (!riga(st)) break;
    } catch (...) {
        // An exception from the callback also lands here, so the statement is reset before the
        // error goes on.
        st.reset();
        throw;
    }
    // Reset at once, so that the read ends here and holds no lock.
    st.reset();
}

void EseguiPreparataPerRighe(const QString& sql, const std::vector<QVariantList>& righe) {
    vk::db::Workspace::defaultWorkspace().connection().statement(sql).runEach(righe);
}

double NumeroColonna(const vk::db::Statement& st, int colonna, bool* nullo) {
    double n = 0;
    // A column that gives no number directly, null included, is converted by NullNumero instead.
    const bool numero = st.number(colonna, n);
    if (nullo) *nullo = false;
    if (numero) return n;
    const QVariant v = st.value(colonna);
    if (nullo) *nullo = v.isNull();
    return NullNumero(v);
}

namespace {

// The blanks of QChar::isSpace among the ASCII characters.
bool spazioAscii(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The cast matters where char is signed: byte 0xC3 would be negative there and pass for ASCII.
bool soloAscii(QByteArrayView t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

QByteArrayView TestoColonna(const vk::db::Statement& st, int colonna, bool* nullo) {
    QByteArrayView testo;
    const bool presente = st.utf8(colonna, testo);
    if (nullo) *nullo = !presente;
    // Null and empty text both come back empty; only `nullo` tells them apart.
    return presente ? testo : QByteArrayView("", 0);
}

bool TestoPulitoUguale(QByteArrayView testo, QByteArrayView atteso) {
    if (!soloAscii(testo))
        // Blanks beyond ASCII are QString's to tell.
        return NullStringa(QString::fromUtf8(testo)).trimmed() == QString::fromUtf8(atteso);
    // Tested before the trimming, on the first byte as stored.
    if (!testo.isEmpty() && testo.front() == '\0') return atteso.isEmpty();
    while (!testo.isEmpty() && spazioAscii(testo.front())) testo = testo.sliced(1);
    while (!testo.isEmpty() && spazioAscii(testo.back())) testo.chop(1);
    // For example, " AB\t" is cut to "AB" and equals "AB"; `atteso` itself is not trimmed here.
    return testo == atteso;
}

QString PrimoCarattereColonna(const vk::db::Statement& st, int colonna) {
    // A character's text is made once and shared.
    static const std::array<QString, 128> kAscii = [] {
        std::array<QString, 128> a;
        for (size_t c = 0; c < a.size(); ++c) a[c] = QString(QChar(char16_t(c)));
        return a;
    }();
    const QByteArrayView testo = TestoColonna(st, colonna);
    // Zero stands for an empty text as well as a leading NUL, and both take the slower path below.
    const auto primo = testo.isEmpty() ? 0u : static_cast<unsigned char>(testo.front());
    // A character that is no blank begins a text that is not blank.
    if (primo > 0 && primo < 0x80 && !spazioAscii(char(primo))) return kAscii[primo];
    return NullStringa(testo.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(testo))).left(1);
}

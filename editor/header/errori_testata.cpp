/*
 * Turns an error code of the header checks into its message and into the field the operator goes
 * to. Codes that are field numbers find their text on the check table's row, while a small table
 * here adds codes that point at another field. Text and field are looked up separately, both
 * through forzato.
 */
#include "editor/header/errori_testata.h"

#include "common/fixed_width.h"
#include "editor/header/controlli_fimtesta.h"

#include <cmath>

namespace {

// The errors that are no field's own: the field each belongs to, and its message.
struct ErroreForzato {
    int16_t codice;
    int16_t campo;
    const char* testo;
};
constexpr ErroreForzato kErroriForzati[] = {
    {92, CampoTestata::ModoFrontiera, "TIPO MEZZO INCONGRUENTE CON UFFICIO USCITA"},
    {93, CampoTestata::ProvinciaDestinazione, "NON INDICARE LA PROVINCIA DI DESTINAZIONE"},
    {94, CampoTestata::ContoDebito, "CONTO DI DEBITO NON ANCORA ABILITATO"},
    {95, CampoTestata::ContoDebito, "CONTO DI DEBITO SCADUTO"},
};

// nullptr sends the callers to their fallback: the check table for the text, the code itself for
// the field.
const ErroreForzato* forzato(int16_t codice) {
    for (const ErroreForzato& e : kErroriForzati)
        if (e.codice == codice) return &e;
    return nullptr;
}

}  // namespace

QString ElencoTipiOperazione(const QString& campo34, const std::array<QString, 10>& tipi) {
    if (campo34.trimmed() == QLatin1String("Z")) return QStringLiteral("(S)");
    // The first entry goes in as it stands; the tests below are for the further ones only. The
    // entries A, blank, S, B give "A/B".
    QString elenco = tipi[0];
    for (size_t n = 1; n < tipi.size(); ++n) {
        const QString& t = tipi[n];
        if (!t.trimmed().isEmpty() && t != QLatin1String("S")) elenco += QLatin1Char('/') + t;
    }
    return elenco;
}

QString TestoErroreTestata(int16_t codice, const DatiMessaggiTestata& dati) {
    if (codice == CampoTestata::ResaStato)
        return QStringLiteral("STATISTICO LUOGO RESA ERRATO O NON INDICATO (") + dati.statoResa + QLatin1Char(')');
    if (codice == CampoTestata::TipoOperazione)
        return QStringLiteral("TIPO OPERAZIONE ERRATO O INCONGRUENTE: ") + ElencoTipiOperazione(dati.campo34, dati.tipiOperazione);
    if (const ErroreForzato* e = forzato(codice)) return QString::fromUtf8(e->testo);
    const auto* riga = vk::fields::findCheck(ControlliFimTesta(), codice);
    // A code with no row, or a row with no text, gives an empty string.
    return riga && riga->error ? QString::fromUtf8(riga->error) : QString();
}


int16_t CampoForzato(int16_t codice) {
    const ErroreForzato* e = forzato(codice);
    return e ? e->campo : codice;
}

// A wrong due date sends the operator back to its day.
int16_t CampoDaCorreggere(int16_t codice) {
    // Correcting and forcing part here: code 71 is corrected at 69, but when forced it stays 71,
    // so the pass resumes at 72.
    return codice == CampoTestata::ScadenzaAnno ? int16_t(CampoTestata::ScadenzaGiorno) : CampoForzato(codice);
}

#include "editor/header/errori_testata.h"

#include "common/fixed_width.h"

#include <cmath>
#include <map>

namespace {

const std::map<int, const char*>& testi() {
    static const std::map<int, const char*> t = {
        {7, "PARTITA IVA DEL DESTINATARIO ERRATA"},
        {8, "DESTINATARIO INESISTENTE O NON INDICATO"},
        {18, "NAZIONALITA' MEZZO ALLA PARTENZA ERRATA O NON INDICATA"},
        {19, "INDICAZIONE CONTENITORI ERRATA O ASSENTE"},
        {21, "NAZIONALITA' MEZZO ALLA FRONTIERA ERRATA O NON INDICATA"},
        {23, "MODO DI TRASPORTO INTERNO ERRATO O NON INDICAT0"},
        {28, "UFFICIO DI SPEDIZIONE ERRATO O NON INDICATO"},
        {33, "TIPO FORMULARIO ERRATO"},
        {34, "TIPO DICHIARAZIONE ERRATO A/D/Z"},
        {35, "TIPO SPEDIZIONE ERRATO"},
        {39, "INDICARE IL NUMERO DEGLI ARTICOLI\nValori ammessi: da 1 a 40"},
        {45, "CODICE PAESE PRIMA DESTINAZIONE ERRATO"},
        {46, "CODICE PAESE TRANSAZIONE ERRATO"},
        {49, "PAESE DI ESPORTAZIONE ERRATO O NON INDICATO"},
        {50, "CODICE PAESE DI SPEDIZIONE ERRATO O NON INDICATO"},
        {51, "NON INDICARE LA PROVINCIA DI SPEDIZIONE"},
        {52, "CODICE PAESE DI DESTINAZIONE ERRATO O NON INDICATO"},
        {53, "PROVINCIA DI DESTINAZIONE ERRATA O NON INDICATA"},
        {54, "PAESE DI ORIGINE ERRATO"},
        {55, "PAESE DI DESTINAZIONE ERRATO O NON INDICATO"},
        {56, "CODICE RESA ERRATO O NON INDICATO"},
        {59, "MONETA TOTALE FATTURATO ERRATA"},
        {62, "NATURA DELLA TRANSAZIONE ERRATA O NON INDICATA"},
        {66, "CONTO DI DEBITO ERRATO O NON INDICATO"},
        {68, "DEPOSITO ERRATO O NON INDICATO"},
        {69, "GIORNO SCADENZA TEMPORANEA IMP. ERRATO"},
        {70, "MESE SCADENZA TEMPORANEA IMP. ERRATO"},
        {71, "DATA SCADENZA TEMPORANEA IMP. ERRATA"},
        {76, "TOTALE PESO NETTO MAGGIORE DEL LORDO"},
        {77, "PORTO/AEROPORTO INESISTENTE"},
        {78, "PORTO/AEROPORTO INESISTENTE"},
        {80, "MONETA INESISTENTE O SENZA CAMBIO"},
        {82, "MONETA INESISTENTE O SENZA CAMBIO"},
        {84, "MONETA INESISTENTE O SENZA CAMBIO"},
        {86, "MONETA INESISTENTE O SENZA CAMBIO"},
        {92, "TIPO MEZZO INCONGRUENTE CON UFFICIO USCITA"},
        {93, "NON INDICARE LA PROVINCIA DI DESTINAZIONE"},
        {94, "CONTO DI DEBITO NON ANCORA ABILITATO"},
        {95, "CONTO DI DEBITO SCADUTO"},
    };
    return t;
}

}  // namespace

QString ElencoTipiOperazione(const QString& campo34, const std::array<QString, 10>& tipi) {
    if (campo34.trimmed() == QLatin1String("Z")) return QStringLiteral("(S)");
    QString elenco = tipi[0];
    for (size_t n = 1; n < tipi.size(); ++n) {
        const QString& t = tipi[n];
        if (!t.trimmed().isEmpty() && t != QLatin1String("S")) elenco += QLatin1Char('/') + t;
    }
    return elenco;
}

QString TestoErroreTestata(int16_t codice, const DatiMessaggiTestata& dati) {
    if (codice == 58) return QStringLiteral("STATISTICO LUOGO RESA ERRATO O NON INDICATO (") + dati.statoResa + QLatin1Char(')');
    if (codice == 67)
        return QStringLiteral("TIPO OPERAZIONE ERRATO O INCONGRUENTE: ") + ElencoTipiOperazione(dati.campo34, dati.tipiOperazione);
    const auto it = testi().find(codice);
    return it == testi().end() ? QString() : QString::fromUtf8(it->second);
}


int16_t CampoForzato(int16_t codice) {
    switch (codice) {
    case 92: return 22;
    case 93: return 53;
    case 94:
    case 95: return 66;
    default: return codice;
    }
}

int16_t CampoDaCorreggere(int16_t codice) { return codice == 71 ? 69 : CampoForzato(codice); }

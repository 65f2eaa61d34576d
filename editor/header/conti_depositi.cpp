/*
 * Checks the debit account and the customs warehouse typed in the header, and builds the warehouse
 * list. The database reads go through LetturaConRiprova, and a read that still fails is kept apart
 * from a code not found. A valid account is also copied into the shared header and footer records.
 */
#include "editor/header/conti_depositi.h"

#include "common/date_serial.h"
#include "common/decimal_rounding.h"
#include "data/rec_piede.h"
#include "data/stato_dati.h"
#include "data/rec_testata.h"
#include "forms/dialogs/errori_dati.h"

#include <QDate>

int16_t EsitoContoDebito(const QString& codice, const std::optional<ContoDebito>& conto, double oggi) {
    if (codice.isEmpty()) return 0;
    if (!conto) return 66;
    // Whole days are compared, so the time of day does not count: an account ending on day 45000
    // is still valid at 45000.4. A limit of 0 means no limit on that side.
    const double giorno = Arrotonda(oggi, 0);
    if (conto->validita1 != 0 && Arrotonda(conto->validita1, 0) > giorno) return 94;
    if (conto->validita2 != 0 && Arrotonda(conto->validita2, 0) < giorno) return 95;
    return 0;
}

void ApplicaContoDebito(const ContoDebito& conto, TipoRecTestata& testata, TipoRecPiede& piede) {
    testata.BolContoDebitoG = conto.codFidoG;
    testata.BolContoDebitoF = conto.codFidoF;
    auto copia = [](const QString& testo, auto& campo) {
        if (testo.trimmed().isEmpty()) return;
        if (testo.trimmed() == QLatin1String("."))
            campo.azzera();
        else
            campo = testo;
    };
    // The five texts go by position: 0 to the VAT number, 1 to 3 to the description lines, 4 to
    // the representative.
    copia(conto.obbligato[0], piede.Bol50ObbligatoPiva);
    for (size_t i = 0; i < 3; ++i) copia(conto.obbligato[i + 1], piede.Bol50Descrizione[i]);
    copia(conto.obbligato[4], piede.Bol50Rappresentante);
}

int16_t ControllaContoDebito(const QString& codice) {
    std::optional<ContoDebito> conto;
    if (!codice.isEmpty()) {
        // The read comes before the blanking below, so that a cancelled retry can return with the
        // header untouched.
        const Lettura<ContoDebito> letto = LetturaConRiprova([&] { return LeggiContoDebito(codice); });
        if (letto.nonLetta()) return kContoNonLetto;
        if (letto.trovata()) conto = letto.valore();
    }
    stato::modello.RecTestata.BolContoDebitoG.azzera();
    stato::modello.RecTestata.BolContoDebitoF.azzera();
    if (codice.isEmpty()) return 0;
    const int16_t esito = EsitoContoDebito(codice, conto, SerialeDaData(QDate::currentDate()));
    // Outcome 0 with a code that is not empty implies an account was found, which makes the
    // dereference valid. On any other outcome the footer keeps its lines.
    if (esito == 0) ApplicaContoDebito(*conto, stato::modello.RecTestata, stato::modello.RecPiede);
    return esito;
}

std::optional<bool> ControllaDeposito(const QString& codice, const QString& campo34) {
    // The code is not trimmed here, so one made of blanks would be looked up; callers pass it
    // trimmed.
    if (codice.isEmpty()) return campo34.trimmed() != QLatin1String("7");
    const LetturaPresenza deposito = LetturaConRiprova([&] { return EsisteDeposito(codice); });
    if (deposito.nonLetta()) return std::nullopt;
    return deposito.trovata();
}

VoceDeposito VoceElencoDepositi(const RigaDeposito& riga) {
    VoceDeposito v;
    v.segno = riga.cliente > 0 ? QStringLiteral("C") : QStringLiteral(" ");
    v.codice = riga.codice;
    v.descrizione = riga.descrizione;
    // One N anywhere replaces the whole text: "AN" is shown as "NO".
    v.regimi = riga.regimi.contains(QLatin1Char('N')) ? QStringLiteral("NO") : riga.regimi;
    return v;
}

std::optional<std::vector<VoceDeposito>> CaricaElencoDepositi(int32_t clienteDestinatario) {
    const Lettura<std::vector<RigaDeposito>> righe =
        LetturaConRiprova([clienteDestinatario] { return LeggiElencoDepositi(clienteDestinatario); });
    // This test must precede valore(). An empty vector means that no warehouse was found, nullopt
    // that the answer is unknown.
    if (righe.nonLetta()) return std::nullopt;
    std::vector<VoceDeposito> voci;
    for (const RigaDeposito& r : righe.valore()) voci.push_back(VoceElencoDepositi(r));
    return voci;
}

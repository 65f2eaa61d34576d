#include "editor/header/conti_depositi.h"

#include "common/date_serial.h"
#include "common/decimal_rounding.h"
#include "data/rec_piede.h"
#include "data/stato_dati.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"

#include <QDate>

int16_t EsitoContoDebito(const QString& codice, const std::optional<ContoDebito>& conto, double oggi) {
    if (codice.isEmpty()) return 0;
    if (!conto) return 66;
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
    copia(conto.obbligato[0], piede.Bol50ObbligatoPiva);
    for (size_t i = 0; i < 3; ++i) copia(conto.obbligato[i + 1], piede.Bol50Descrizione[i]);
    copia(conto.obbligato[4], piede.Bol50Rappresentante);
}

int16_t ControllaContoDebito(const QString& codice) {
    stato::modello.RecTestata.BolContoDebitoG.azzera();
    stato::modello.RecTestata.BolContoDebitoF.azzera();
    if (codice.isEmpty()) return 0;
    const auto conto = LeggiContoDebito(codice);
    const int16_t esito = EsitoContoDebito(codice, conto, SerialeDaData(QDate::currentDate()));
    if (esito == 0) ApplicaContoDebito(*conto, stato::modello.RecTestata, stato::modello.RecPiede);
    return esito;
}

bool ControllaDeposito(const QString& codice, const QString& campo34) {
    if (codice.isEmpty()) return campo34.trimmed() != QLatin1String("7");
    return EsisteDeposito(codice);
}

VoceDeposito VoceElencoDepositi(const RigaDeposito& riga) {
    VoceDeposito v;
    v.segno = riga.cliente > 0 ? QStringLiteral("C") : QStringLiteral(" ");
    v.codice = riga.codice;
    v.descrizione = riga.descrizione;
    v.regimi = riga.regimi.contains(QLatin1Char('N')) ? QStringLiteral("NO") : riga.regimi;
    return v;
}

std::vector<VoceDeposito> CaricaElencoDepositi(int32_t clienteDestinatario) {
    std::vector<RigaDeposito> righe;
    std::vector<VoceDeposito> voci;
    if (LeggiElencoDepositi(clienteDestinatario, righe) != 0) {
        vk::MsgBox(QStringLiteral("ERRORE IN APERTURA TABELLA DEPOSITI"), vk::vbOKOnly);
        return voci;
    }
    for (const RigaDeposito& r : righe) voci.push_back(VoceElencoDepositi(r));
    return voci;
}

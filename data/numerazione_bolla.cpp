#include "data/numerazione_bolla.h"

#include "common/check_characters.h"
#include "common/fixed_width.h"
#include "common/globali.h"
#include "common/null_values.h"
#include "common/record_guards.h"
#include "data/colonne_record.h"
#include "data/rec_testata.h"
#include "data/scadenze_pagamento.h"
#include "data/tabelle_condivise.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <optional>

QString CampoContatore(const QVariant& unico) {
    return NullStringa(unico).trimmed() == QLatin1String("N") ? QStringLiteral("UltimoIm")
               : QStringLiteral("UltimoEx");
}

bool AutorizzazioneNumerabile(const QString& codice) {
    const QString c = codice.trimmed();
    return !c.isEmpty() && c != QLatin1String("/") && !c.startsWith(QLatin1Char('.'));
}

bool TipoNumerabile(const QString& tipo) {
    const QString t = tipo.trimmed();
    return t != QLatin1String("A") && t != QLatin1String("*");
}

QString TipoDopoStampa(const QString& tipo) {
    return tipo.trimmed() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("U");
}

QString TestoNumeroRiquadro7(int32_t numero, const QString& cin) {
    return ZeriSinistra(QString::number(numero), 6) + QLatin1Char('/') + cin;
}

std::vector<std::pair<QString, QVariant>> CampiTestataNumerata(const DatiNumerazione& d) {
    return {
        {QStringLiteral("Bol07Autorizzazione"), d.autorizzazione},
        {QStringLiteral("Bol07numero"), d.numero},
        {QStringLiteral("Bol07CIN"), d.cin},
        {QStringLiteral("BolDistinta"), d.rifModello},
        {QStringLiteral("BolCumulativa"), d.tipo},
        {QStringLiteral("BolDataDichiarazione"), d.dataDichiarazione},
        {QStringLiteral("BolDataAccettazione"), d.dataAccettazione},
        {QStringLiteral("BolDsk"), QStringLiteral("N")},
        {QStringLiteral("BolScadPagG"), double(d.scadenzaG)},
        {QStringLiteral("BolScadPagF"), double(d.scadenzaF)},
    };
}

namespace {

enum class Esito { Fatto, Fallito, ContatoreMancante, AperturaFallita };

struct Numerazione {
    int32_t numero = 0;
    QString cin = QStringLiteral(" ");
    QString testo7;
    QString tipo;
};

void mostraErrore(const vk::db::DbError& e) {
    vk::MsgBox(QStringLiteral("%1: %2").arg(e.number()).arg(e.description()), vk::vbOKOnly);
}

// Ends the attempt without keeping anything of it.
Esito annulla(Esito esito) {
    if (WsModelli().transactionDepth() > 0) WsModelli().rollback();
    return esito;
}

// The check character of a number, leaving the shared one as it was: the
// shared one changes only when the number has been stored.
QString carattereControllo(int32_t numero) {
    const QString precedente = CinCalcolato;
    NumeroCin = QString::number(numero);
    CalcolaCin();
    const QString cin = CinCalcolato;
    CinCalcolato = precedente;
    return cin;
}

// One attempt in one transaction: the counter's advance (when box 7 has no
// number yet) and the header's write are committed together or not at all.
Esito tentativo(bool senzaContatore, Numerazione& fatto, QString& erroreApertura) {
    const QString contestoContatore = QStringLiteral("RIFERIMENTO (RIQ. 7) DELLA BOLLA  %1").arg(RifModello);
    const QString contestoTestata = QStringLiteral("DATA ACCETTAZIONE DELLA BOLLA %1").arg(RifModello);
    ApriModelloBase();
    if (!RsModelloBaseAperto) return Esito::Fallito;
    WsModelli().beginTrans();
    try {
        // Both files are reserved for writing before anything is read, so a
        // second operator numbering at the same moment waits here and then
        // reads the counter this one has advanced.
        DbTabelle.execute(QStringLiteral("UPDATE TabellaAutorizzEDI SET Ditta = Ditta WHERE 0"));
        DbModelli.execute(QStringLiteral("UPDATE ModelloBase SET BolKey = BolKey WHERE 0"));

        vk::db::Recordset& testata = *RsModelloBase;
        testata.seek(QStringLiteral("="), {RifModello});
        auto leggi = [&](const char* colonna) {
            return colonne::valore(testata, QLatin1String(colonna)).value_or(QVariant());
        };
        const QString piva = NullStringa(leggi("Bol14DichiarantePiva")).trimmed();
        Numerazione n;
        n.tipo = TipoDopoStampa(RecTestata.BolCumulativa);
        n.numero = int32_t(NullNumero(leggi("Bol07numero")));
        n.cin = NullStringa(leggi("Bol07CIN"));
        n.testo7 = n.numero > 0 ? TestoNumeroRiquadro7(n.numero, n.cin) : QString();

        const QString autorizzazione = RecTestata.Bol07Autorizzazione.trimmed();
        if (n.numero == 0) {
            n.cin = QStringLiteral(" ");
            n.testo7.clear();
            if (AutorizzazioneNumerabile(autorizzazione)) {
                if (!senzaContatore) {
                    std::unique_ptr<vk::db::Recordset> contatori;
                    try {
                        contatori = DbTabelle.openTable(QStringLiteral("TabellaAutorizzEDI"));
                        contatori->setIndex(QStringLiteral("primaria"));
                    } catch (const vk::db::DbError& e) {
                        erroreApertura = QStringLiteral("%1: %2").arg(e.number()).arg(e.description());
                        return annulla(Esito::AperturaFallita);
                    }
                    contatori->seek(QStringLiteral("="), {DittaCorrente, autorizzazione});
                    if (contatori->noMatch()) return annulla(Esito::ContatoreMancante);
                    if (ModificaRecord(*contatori, contestoContatore)) return annulla(Esito::Fallito);
                    const QString campo = CampoContatore(contatori->field(QStringLiteral("unico")));
                    n.numero = int32_t(NullNumero(contatori->field(campo))) + 1;
                    contatori->setField(campo, n.numero);
                    RispostaMsg = AggiornaRecord(*contatori, contestoContatore);
                    if (RispostaMsg) return annulla(Esito::Fallito);
                    if (DopoAvanzamentoContatore) DopoAvanzamentoContatore();
                }
                if (!piva.isEmpty()) n.cin = carattereControllo(n.numero);
                n.testo7 = TestoNumeroRiquadro7(n.numero, n.cin);
            }
        }

        if (ModificaRecord(testata, contestoTestata)) return annulla(Esito::Fallito);
        DatiNumerazione dati;
        dati.autorizzazione = RecTestata.Bol07Autorizzazione.trimmed();
        dati.numero = n.numero;
        dati.cin = n.cin;
        dati.rifModello = RifModello;
        dati.tipo = n.tipo;
        dati.dataDichiarazione = DataDichiarazioneScelta;
        dati.dataAccettazione = DataAccettazioneScelta;
        dati.scadenzaG = ScadenzaCalcolataG;
        dati.scadenzaF = ScadenzaCalcolataF;
        try {
            for (const auto& [colonna, valore] : CampiTestataNumerata(dati)) testata.setField(colonna, valore);
        } catch (const vk::db::DbError& e) {
            testata.cancelUpdate();
            mostraErrore(e);
            return annulla(Esito::Fallito);
        }
        RispostaMsg = AggiornaRecord(testata, contestoTestata);
        if (RispostaMsg) return annulla(Esito::Fallito);
        WsModelli().commitTrans();
        fatto = n;
        return Esito::Fatto;
    } catch (const vk::db::DbError& e) {
        if (RsModelloBase && RsModelloBase->editMode() != vk::db::EditMode::None) RsModelloBase->cancelUpdate();
        annulla(Esito::Fallito);
        mostraErrore(e);
        return Esito::Fallito;
    }
}

}  // namespace

void NumeraBolla() {
    if (FlagStampa != QLatin1String("S")) return;
    if (!TipoNumerabile(RecTestata.BolCumulativa)) return;

    // The due dates depend only on box 48 and the acceptance date: worked
    // out before the transaction, so that their message never waits with
    // the files reserved. A cancelled numbering leaves no due dates.
    const CampoFisso<5> contoG = RecTestata.BolContoDebitoG;
    const CampoFisso<5> contoF = RecTestata.BolContoDebitoF;
    CalcolaScadenze();
    auto senzaScadenze = [&] {
        RecTestata.BolContoDebitoG = contoG;
        RecTestata.BolContoDebitoF = contoF;
        ScadenzaCalcolataG = 0;
        ScadenzaCalcolataF = 0;
    };

    bool senzaContatore = false;
    for (;;) {
        Numerazione fatto;
        QString erroreApertura;
        switch (tentativo(senzaContatore, fatto, erroreApertura)) {
        case Esito::Fatto:
            // Only now, with the number stored, does the page get it.
            RecTestata.Bol07numero = fatto.numero;
            RecTestata.TestoRiquadro7 = fatto.testo7;
            RecTestata.BolCumulativa = fatto.tipo;
            CinCalcolato = fatto.cin;
            return;
        case Esito::Fallito:
            return;
        case Esito::ContatoreMancante: {
            const int r = vk::MsgBox(QStringLiteral("NUMERATORE IMPORT %1 INESISTENTE")
                                         .arg(RecTestata.Bol07Autorizzazione.testo()),
                                     vk::vbOKCancel | vk::vbExclamation, QStringLiteral("PRATICA DOGANALE"));
            RispostaMsg = int16_t(r);
            if (r == vk::vbCancel) {
                senzaScadenze();
                return;
            }
            senzaContatore = true;
            break;
        }
        case Esito::AperturaFallita: {
            TestoMessaggio = erroreApertura;
            const int r = vk::MsgBox(TestoMessaggio, vk::vbRetryCancel | vk::vbExclamation,
                                     QStringLiteral("ERRORE IN APERTURA NUMERATORI"));
            RispostaMsg = int16_t(r);
            if (r != vk::vbRetry) {
                senzaScadenze();
                return;
            }
            break;
        }
        }
    }
}

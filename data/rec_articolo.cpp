#include "data/rec_articolo.h"

#include "common/fixed_width.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "data/colonne_record.h"
#include "data/rec_documenti.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/core/message_box.h"

#include <algorithm>

namespace {

QString colonna(const char* nome, int numero) { return QLatin1String(nome) + QString::number(numero); }

// The column names of the seven value rows: the invoice currency column is
// spelled with a small n.
struct ColonneRiga {
    const char* moneta;
    const char* importo;
    const char* cambio;
    const char* forzato;  // nullptr for the rows without a flag
};
constexpr ColonneRiga kRighe[7] = {
    {"BolAnFatMon", "BolANFatImp", "BolANFatCmb", nullptr},
    {"BolANExtMon", "BolANExtImp", "BolANExtCmb", "BolANExtFrz"},
    {"BolANItaMon", "BolANItaImp", "BolANItaCmb", "BolANItaFrz"},
    {"BolANCeeMon", "BolANCeeImp", "BolANCeeCmb", "BolANCeeFrz"},
    {"BolANAggMon", "BolANAggImp", "BolANAggCmb", nullptr},
    {"BolANDetMon", "BolANDetImp", "BolANDetCmb", nullptr},
    {"BolANRapMon", "BolANRapImp", "BolANRapCmb", nullptr},
};

// A number column shown with two decimals; a null leaves the member as it was.
template <int N>
void leggiDueDecimali(const vk::db::Recordset& rs, const QString& c, CampoFisso<N>& campo) {
    double n = 0;
    if (colonne::leggi(rs, c, n)) campo = FormattaNumero(n, QStringLiteral("#0.00"));
}

template <int N>
void leggiNullStringa(const vk::db::Recordset& rs, const QString& c, CampoFisso<N>& campo) {
    try {
        campo = NullStringa(rs.field(c));
    } catch (const vk::db::DbError&) {
    }
}

// Article 1 gives its values to DefaultArticolo; any other article takes the
// defaults into its blank values.
void applicaRiporto() {
    auto& a = stato::modello.RecArticolo;
    auto& d = stato::modello.DefaultArticolo;
    bool ok = false;
    const int numero = a.Bol32Articolo.trimmed().toInt(&ok);
    if (ok && numero == 1) {
        d.Bol37Regime = a.Bol37Regime;
        d.Bol37RegimeSpeciale = a.Bol37RegimeSpeciale;
        d.Bol34POrigineA = a.Bol34POrigineA;
        d.Bol40PrecAllibramento = a.Bol40PrecAllibramento;
        d.Bol40RegPrecedente = a.Bol40RegPrecedente;
        return;
    }
    if (a.Bol37Regime.vuoto()) a.Bol37Regime = d.Bol37Regime;
    if (a.Bol37RegimeSpeciale.vuoto()) a.Bol37RegimeSpeciale = d.Bol37RegimeSpeciale;
    if (a.Bol34POrigineA.vuoto()) a.Bol34POrigineA = d.Bol34POrigineA;
    if (a.Bol40PrecAllibramento.vuoto()) a.Bol40PrecAllibramento = d.Bol40PrecAllibramento;
    if (a.Bol40RegPrecedente.vuoto()) a.Bol40RegPrecedente = d.Bol40RegPrecedente;
}

// The article's columns in the order the save writes them, so that the load
// and the save go through one list. A plain column (the same name in the row
// and in the record, read as it is and written as it is) goes to `testo` or
// `numero`. A column the save writes in its own way goes to `scritta` with a
// function giving the value written; the load reads those columns, if at
// all, on its own. The containers come after the list, both ways.
template <typename Articolo, typename Testo, typename Numero, typename Scritta>
void perOgniColonna(Articolo& a, Testo testo, Numero numero, Scritta scritta) {
    scritta(QStringLiteral("BolSpKfatt"), [] { return stato::modello.RecTestata.BolSpKfatt; });
    scritta(QStringLiteral("BolSpKsped"), [] { return stato::modello.RecTestata.BolSpKsped; });
    scritta(QStringLiteral("BolBaseRif"), [] { return stato::modello.RifModello; });
    testo(QStringLiteral("BolCodColli1"), a.BolCodColli1);
    testo(QStringLiteral("BolDesColli1"), a.BolDesColli1);
    numero(QStringLiteral("BolQtaColli1"), a.BolQtaColli1);
    testo(QStringLiteral("BolCodColli2"), a.BolCodColli2);
    testo(QStringLiteral("BolDesColli2"), a.BolDesColli2);
    numero(QStringLiteral("BolQtaColli2"), a.BolQtaColli2);
    testo(QStringLiteral("Bol31Descrizione1"), a.Bol31Descrizione1);
    for (int i = 0; i < 7; ++i) testo(colonna("Bol31Descrizione", i + 2), a.Bol31Descrizione[size_t(i)]);
    scritta(QStringLiteral("Bol32Articolo"), [] { return stato::modello.StatoArticoli.ArticoloCorrente; });
    testo(QStringLiteral("Bol33Taric8"), a.Bol33Taric8);
    testo(QStringLiteral("Bol33Taric2"), a.Bol33Taric2);
    testo(QStringLiteral("Bol33Addizionale1"), a.Bol33Addizionale1);
    testo(QStringLiteral("Bol33Addizionale2"), a.Bol33Addizionale2);
    testo(QStringLiteral("Bol34POrigineA"), a.Bol34POrigineA);
    testo(QStringLiteral("Bol34POrigineB"), a.Bol34POrigineB);
    scritta(QStringLiteral("Bol35Lordo"), [&a] { return NullNumero(a.Bol35Lordo.testo()); });
    testo(QStringLiteral("Bol36"), a.Bol36);
    testo(QStringLiteral("Bol37Regime"), a.Bol37Regime);
    testo(QStringLiteral("Bol37RegimeSpeciale"), a.Bol37RegimeSpeciale);
    scritta(QStringLiteral("Bol38Netto"), [&a] { return NullNumero(a.Bol38Netto.testo()); });
    testo(QStringLiteral("Bol39Contingenti"), a.Bol39Contingenti);
    scritta(QStringLiteral("Bol40PrecAllibramento"), [&a] { return a.Bol40PrecAllibramento.trimmed(); });
    scritta(QStringLiteral("Bol40RegPrecedente"), [&a] { return a.Bol40RegPrecedente.trimmed(); });
    scritta(QStringLiteral("Bol41SecondaUnita"), [&a] { return NullNumero(a.Bol41SecondaUnita.testo()); });
    scritta(QStringLiteral("Bol42PrezzoArticolo"), [&a] { return NullNumero(a.Bol42PrezzoArticolo.testo()); });
    testo(QStringLiteral("Bol43MV"), a.Bol43MV);
    testo(QStringLiteral("Bol44Descrizione1"), a.Bol44Descrizione1);
    testo(QStringLiteral("Bol44Descrizione2"), a.Bol44Descrizione2);
    testo(QStringLiteral("Bol44Descrizione3"), a.Bol44Descrizione3);
    testo(QStringLiteral("Bol44Descrizione4"), a.Bol44Descrizione4);
    testo(QStringLiteral("Bol44Descrizione5"), a.Bol44Descrizione5);
    testo(QStringLiteral("BolCoDiceMS"), a.BolCoDiceMS);
    scritta(QStringLiteral("Bol45Aggiustamento"), [&a] { return NullNumero(a.Bol45Aggiustamento.testo()); });
    numero(QStringLiteral("BolValoreNolo"), a.BolValoreNolo);
    // The number; the load also takes the column as display text.
    numero(QStringLiteral("Bol46ValoreStatistico"), a.ValoreStatistico);
    for (size_t r = 0; r < 7; ++r) {
        auto& riga = a.RigheValore[r];
        testo(QLatin1String(kRighe[r].moneta), riga.Moneta);
        numero(QLatin1String(kRighe[r].importo), riga.Importo);
        numero(QLatin1String(kRighe[r].cambio), riga.Cambio);
        if (kRighe[r].forzato)
            scritta(QLatin1String(kRighe[r].forzato), [&riga]() -> QString { return riga.Forzato.testo(); });
    }
}

}  // namespace

void ArticoloDaTabella() {
    if (!stato::archivi.RsArticoli) return;
    const vk::db::Recordset& rs = *stato::archivi.RsArticoli;
    auto& a = stato::modello.RecArticolo;
    using colonne::leggi;
    // Every member starts blank or 0, so a null column never keeps the
    // previous article's value; the sensitive goods live in memory only.
    const TipoMerceSensibile sensibile = a.MerceSensibile;
    a = TipoRecArticolo{};
    a.MerceSensibile = sensibile;

    // The plain columns, then the others one by one.
    auto semplice = [&](const QString& c, auto& campo) { leggi(rs, c, campo); };
    perOgniColonna(a, semplice, semplice, [](const QString&, const auto&) {});

    leggi(rs, QStringLiteral("Bol32Articolo"), a.Bol32Articolo);
    leggi(rs, QStringLiteral("Bol35Lordo"), a.Bol35Lordo);
    leggi(rs, QStringLiteral("Bol38Netto"), a.Bol38Netto);
    leggi(rs, QStringLiteral("Bol40PrecAllibramento"), a.Bol40PrecAllibramento);
    leggiNullStringa(rs, QStringLiteral("Bol40RegPrecedente"), a.Bol40RegPrecedente);
    leggi(rs, QStringLiteral("Bol41SecondaUnita"), stato::modello.RecTestata.TotaleSecondaUnita);
    leggi(rs, QStringLiteral("Bol41SecondaUnita"), a.Bol41SecondaUnita);
    leggiDueDecimali(rs, QStringLiteral("Bol42PrezzoArticolo"), a.Bol42PrezzoArticolo);
    leggiDueDecimali(rs, QStringLiteral("Bol45Aggiustamento"), a.Bol45Aggiustamento);
    leggiDueDecimali(rs, QStringLiteral("Bol46ValoreStatistico"), a.Bol46ValoreStatistico);

    applicaRiporto();

    for (size_t r = 0; r < 7; ++r)
        if (kRighe[r].forzato) leggiNullStringa(rs, QLatin1String(kRighe[r].forzato), a.RigheValore[r].Forzato);

    // A null count is no container; more than the row holds is cut to its slots.
    const auto numero = colonne::valore(rs, QStringLiteral("BolCntNum"));
    const auto conta = numero ? ValoreNumerico(*numero) : std::optional<double>(0);
    if (conta) a.BolCntNum = uint8_t(std::clamp(int(*conta), 0, kMaxContenitori));
    a.BolCntSigla.assign(a.BolCntNum, CampoFisso<11>());
    for (int i = 1; i <= a.BolCntNum; ++i) leggiNullStringa(rs, colonna("BolCntSigla", i), a.BolCntSigla[size_t(i - 1)]);
}

int16_t ArticoloInTabella() {
    if (!stato::archivi.RsArticoli) return int16_t(vk::db::errNoCurrentRecord);
    colonne::Scrittura scrivi(*stato::archivi.RsArticoli, colonne::Scrittura::Modo::ProseguiDopoErrore);
    const auto& a = stato::modello.RecArticolo;
    perOgniColonna(
        a, [&](const QString& c, const QString& v) { scrivi(c, v); },
        [&](const QString& c, const auto& campo) { scrivi(c, campo); },
        [&](const QString& c, const auto& valore) { scrivi(c, valore()); });

    const int conta = std::min<int>(a.BolCntNum, int(a.BolCntSigla.size()));
    scrivi(QStringLiteral("BolCntNum"), conta);
    for (int i = 1; i <= conta; ++i) scrivi(colonna("BolCntSigla", i), a.BolCntSigla[size_t(i - 1)].testo());
    for (int i = conta + 1; i <= kMaxContenitori; ++i) scrivi(colonna("BolCntSigla", i), QStringLiteral(""));

    if (scrivi.fallita()) {
        stato::messaggi.TestoMessaggio = QStringLiteral("ERRORI NEL SALVATAGGIO DATI DELL'ARTICOLO\n%1: %2")
                             .arg(scrivi.numero())
                             .arg(scrivi.descrizione());
        vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbOKOnly);
    }
    return int16_t(scrivi.numero());
}

void AzzeraArticolo() {
    auto& a = stato::modello.RecArticolo;
    a.Bol31Descrizione1.azzera();
    for (auto& riga : a.Bol31Descrizione) riga.azzera();
    a.Bol32Articolo.azzera();
    a.Bol33Taric8.azzera();
    a.Bol33Taric2.azzera();
    a.Bol33Addizionale1.azzera();
    a.Bol33Addizionale2.azzera();
    a.Bol34POrigineA.azzera();
    a.Bol34POrigineB.azzera();
    a.Bol35Lordo.azzera();
    a.Bol36.azzera();
    a.Bol37Regime.azzera();
    a.Bol37RegimeSpeciale.azzera();
    a.Bol38Netto.azzera();
    a.Bol39Contingenti.azzera();
    a.Bol40PrecAllibramento.azzera();
    a.Bol40RegPrecedente.azzera();
    a.Bol41SecondaUnita.azzera();
    a.Bol42PrezzoArticolo.azzera();
    a.Bol43MV.azzera();
    a.Bol44Descrizione1.azzera();
    a.Bol44Descrizione2.azzera();
    a.Bol44Descrizione3.azzera();
    a.Bol44Descrizione4.azzera();
    a.Bol44Descrizione5.azzera();
    a.BolCoDiceMS.azzera();
    a.Bol45Aggiustamento.azzera();
    a.Bol46ValoreStatistico.azzera();
    a.RigheValore[0].Importo = 0;
    a.ValoreStatistico = 0;
    a.BolValoreNolo = 0;
    AzzeraTributi();
}

void PreparaNuovoArticolo() {
    auto& a = stato::modello.RecArticolo;
    a.Bol35Lordo.azzera();
    stato::modello.RecTestata.BolTotaleLordo = 0;
    a.Bol38Netto.azzera();
    stato::modello.RecTestata.BolTotaleNetto = 0;
    a.Bol41SecondaUnita.azzera();
    stato::modello.RecTestata.TotaleSecondaUnita = 0;
    a.Bol42PrezzoArticolo.azzera();
    a.Bol45Aggiustamento.azzera();
    a.Bol46ValoreStatistico.azzera();
    if (a.BolQtaColli1 > 0 || a.BolQtaColli2 > 0) a.Bol31Descrizione[0].azzera();
    a.BolCodColli1.azzera();
    a.BolDesColli1.azzera();
    a.BolQtaColli1 = 0;
    a.BolCodColli2.azzera();
    a.BolDesColli2.azzera();
    a.BolQtaColli2 = 0;
    a.ValoreStatistico = 0;
    a.BolValoreNolo = 0;
    if (!stato::modello.DocCodDaApplicare.trimmed().isEmpty()) a.Bol44Descrizione5.azzera();
    stato::modello.DocCodDaApplicare.clear();
    applicaRiporto();
    for (int r = 0; r < 7; ++r) {
        a.RigheValore[r].Moneta = stato::impostazioni.Spazio;
        a.RigheValore[r].Importo = 0;
        a.RigheValore[r].Cambio = 0;
        if (r >= 1 && r <= 3) a.RigheValore[r].Forzato = stato::impostazioni.Spazio;
    }
    const QString ra = QStringLiteral("RA= ");
    if (a.Bol44Descrizione1.testo().startsWith(ra)) a.Bol44Descrizione1.azzera();
    if (a.Bol44Descrizione2.testo().startsWith(ra)) a.Bol44Descrizione2.azzera();
    if (a.Bol44Descrizione3.testo().startsWith(ra)) a.Bol44Descrizione3.azzera();
    if (a.Bol44Descrizione4.testo().startsWith(ra)) a.Bol44Descrizione4.azzera();
    if (a.Bol44Descrizione5.testo().startsWith(ra)) a.Bol44Descrizione5.azzera();
    stato::modello.RecDocumenti.svuota();
    a.MerceSensibile.Codice.azzera();
    a.MerceSensibile.Quantita = 0;
    a.BolCntNum = 0;
    a.BolCntSigla.clear();
}

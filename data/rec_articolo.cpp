#include "data/rec_articolo.h"

#include "common/decimal_rounding.h"
#include "common/fixed_width.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "common/number_text.h"
#include "data/colonne_record.h"
#include "data/rec_documenti.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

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

// An amount kept to the cent; a null column reads blank.
bool leggiAlCentesimo(const vk::db::Recordset& rs, const QString& c, std::optional<double>& campo) {
    double n = 0;
    if (!colonne::leggi(rs, c, n)) return false;
    campo = Arrotonda(n, 2);
    return true;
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
void applicaRiporto(TipoRecArticolo& a, TipoDefaultArticolo& d) {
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

using A = TipoRecArticolo;

// The values the save writes from outside the record, in the order
// ArticoloInTabella gives them.
enum Fuori { kClienteFattura, kClienteSpedizione, kChiave, kNumero };
#define MEMBRO(espr) [](A & a) -> auto& { return a.espr; }
#define VALORE(espr) [](const A& a) -> QVariant { (void)a; return colonne::comeValore(espr); }

// The article's columns in the order the save writes them, so that the load,
// the save and the article form go through one list. A plain column (the
// same name in the row and in the record, read as it is and written as it
// is) is `semplice`; a column the save writes in its own way has its rule,
// and the load reads those columns, if at all, on its own. The containers
// come after the list, both ways.
colonne::Colonne<A> crea() {
    using namespace colonne;
    Colonne<A> c{QStringLiteral("ModelloArticoli"), {}};
    auto& l = c.elenco;
    l.push_back(esterna<A>(QStringLiteral("BolSpKfatt"), kClienteFattura));
    l.push_back(esterna<A>(QStringLiteral("BolSpKsped"), kClienteSpedizione));
    l.push_back(esterna<A>(QStringLiteral("BolBaseRif"), kChiave));
    l.push_back(semplice<A>(QStringLiteral("BolCodColli1"), MEMBRO(BolCodColli1)));
    l.push_back(semplice<A>(QStringLiteral("BolDesColli1"), MEMBRO(BolDesColli1)));
    l.push_back(semplice<A>(QStringLiteral("BolQtaColli1"), MEMBRO(BolQtaColli1)));
    l.push_back(semplice<A>(QStringLiteral("BolCodColli2"), MEMBRO(BolCodColli2)));
    l.push_back(semplice<A>(QStringLiteral("BolDesColli2"), MEMBRO(BolDesColli2)));
    l.push_back(semplice<A>(QStringLiteral("BolQtaColli2"), MEMBRO(BolQtaColli2)));
    l.push_back(semplice<A>(QStringLiteral("Bol31Descrizione1"), MEMBRO(Bol31Descrizione1)));
    for (size_t i = 0; i < 7; ++i)
        l.push_back(semplice<A>(colonna("Bol31Descrizione", int(i) + 2), [i](A& a) -> auto& { return a.Bol31Descrizione[i]; }));
    // The member is the form's; the save writes the number it is given.
    l.push_back(aParte<A>(QStringLiteral("Bol32Articolo"), MEMBRO(Bol32Articolo), nullptr));
    l.back().daFuori = kNumero;
    l.push_back(semplice<A>(QStringLiteral("Bol33Taric8"), MEMBRO(Bol33Taric8)));
    l.push_back(semplice<A>(QStringLiteral("Bol33Taric2"), MEMBRO(Bol33Taric2)));
    l.push_back(semplice<A>(QStringLiteral("Bol33Addizionale1"), MEMBRO(Bol33Addizionale1)));
    l.push_back(semplice<A>(QStringLiteral("Bol33Addizionale2"), MEMBRO(Bol33Addizionale2)));
    l.push_back(semplice<A>(QStringLiteral("Bol34POrigineA"), MEMBRO(Bol34POrigineA)));
    l.push_back(semplice<A>(QStringLiteral("Bol34POrigineB"), MEMBRO(Bol34POrigineB)));
    l.push_back(numeroOVuoto<A>(QStringLiteral("Bol35Lordo"), MEMBRO(Bol35Lordo)));
    l.push_back(semplice<A>(QStringLiteral("Bol36"), MEMBRO(Bol36)));
    l.push_back(semplice<A>(QStringLiteral("Bol37Regime"), MEMBRO(Bol37Regime)));
    l.push_back(semplice<A>(QStringLiteral("Bol37RegimeSpeciale"), MEMBRO(Bol37RegimeSpeciale)));
    l.push_back(numeroOVuoto<A>(QStringLiteral("Bol38Netto"), MEMBRO(Bol38Netto)));
    l.push_back(semplice<A>(QStringLiteral("Bol39Contingenti"), MEMBRO(Bol39Contingenti)));
    l.push_back(aParte<A>(QStringLiteral("Bol40PrecAllibramento"), MEMBRO(Bol40PrecAllibramento), VALORE(a.Bol40PrecAllibramento.trimmed())));
    l.push_back(aParte<A>(QStringLiteral("Bol40RegPrecedente"), MEMBRO(Bol40RegPrecedente), VALORE(a.Bol40RegPrecedente.trimmed())));
    l.push_back(numeroOVuoto<A>(QStringLiteral("Bol41SecondaUnita"), MEMBRO(Bol41SecondaUnita)));
    // Blank is written as 0, as the row always had it.
    l.push_back(aParte<A>(QStringLiteral("Bol42PrezzoArticolo"), MEMBRO(Bol42PrezzoArticolo), VALORE(a.Bol42PrezzoArticolo.value_or(0.0))));
    l.push_back(semplice<A>(QStringLiteral("Bol43MV"), MEMBRO(Bol43MV)));
    l.push_back(semplice<A>(QStringLiteral("Bol44Descrizione1"), MEMBRO(Bol44Descrizione1)));
    l.push_back(semplice<A>(QStringLiteral("Bol44Descrizione2"), MEMBRO(Bol44Descrizione2)));
    l.push_back(semplice<A>(QStringLiteral("Bol44Descrizione3"), MEMBRO(Bol44Descrizione3)));
    l.push_back(semplice<A>(QStringLiteral("Bol44Descrizione4"), MEMBRO(Bol44Descrizione4)));
    l.push_back(semplice<A>(QStringLiteral("Bol44Descrizione5"), MEMBRO(Bol44Descrizione5)));
    l.push_back(semplice<A>(QStringLiteral("BolCoDiceMS"), MEMBRO(BolCoDiceMS)));
    l.push_back(aParte<A>(QStringLiteral("Bol45Aggiustamento"), MEMBRO(Bol45Aggiustamento), VALORE(a.Bol45Aggiustamento.value_or(0.0))));
    l.push_back(semplice<A>(QStringLiteral("BolValoreNolo"), MEMBRO(BolValoreNolo)));
    // A null column reads blank; a blank value is written as 0, as it always was.
    l.push_back(conRegola<A>(QStringLiteral("Bol46ValoreStatistico"), MEMBRO(ValoreStatistico),
                             VALORE(a.ValoreStatistico.value_or(0.0))));
    for (size_t r = 0; r < 7; ++r) {
        l.push_back(semplice<A>(QLatin1String(kRighe[r].moneta), [r](A& a) -> auto& { return a.RigheValore[r].Moneta; }));
        l.push_back(semplice<A>(QLatin1String(kRighe[r].importo), [r](A& a) -> auto& { return a.RigheValore[r].Importo; }));
        l.push_back(semplice<A>(QLatin1String(kRighe[r].cambio), [r](A& a) -> auto& { return a.RigheValore[r].Cambio; }));
        if (kRighe[r].forzato)
            l.push_back(aParte<A>(QLatin1String(kRighe[r].forzato), [r](A& a) -> auto& { return a.RigheValore[r].Forzato; },
                                  [r](const A& a) -> QVariant { return a.RigheValore[r].Forzato.testo(); }));
    }
    return c;
}

#undef MEMBRO
#undef VALORE

}  // namespace

const colonne::Colonne<TipoRecArticolo>& ColonneArticolo() {
    static const colonne::Colonne<TipoRecArticolo> colonne = crea();
    return colonne;
}

void ArticoloDaTabella(const vk::db::Recordset& rs, TipoRecArticolo& a, TipoDefaultArticolo& riporto,
                       double& secondaUnitaTestata) {
    using colonne::leggi;
    // Every member starts blank or 0, so a null column never keeps the
    // previous article's value; the sensitive goods live in memory only.
    const TipoMerceSensibile sensibile = a.MerceSensibile;
    a = TipoRecArticolo{};
    a.MerceSensibile = sensibile;

    // The plain columns, then the others one by one.
    ColonneArticolo().leggiTutte(rs, a);

    leggi(rs, QStringLiteral("Bol32Articolo"), a.Bol32Articolo);
    leggi(rs, QStringLiteral("Bol40PrecAllibramento"), a.Bol40PrecAllibramento);
    leggiNullStringa(rs, QStringLiteral("Bol40RegPrecedente"), a.Bol40RegPrecedente);
    // The header's supplementary units are the loaded article's, as the
    // totals have always found them after a load.
    leggi(rs, QStringLiteral("Bol41SecondaUnita"), secondaUnitaTestata);
    leggiAlCentesimo(rs, QStringLiteral("Bol42PrezzoArticolo"), a.Bol42PrezzoArticolo);
    leggiAlCentesimo(rs, QStringLiteral("Bol45Aggiustamento"), a.Bol45Aggiustamento);

    applicaRiporto(a, riporto);

    for (size_t r = 0; r < 7; ++r)
        if (kRighe[r].forzato) leggiNullStringa(rs, QLatin1String(kRighe[r].forzato), a.RigheValore[r].Forzato);

    // A null count is no container; more than the row holds is cut to its slots.
    const auto numero = colonne::valore(rs, QStringLiteral("BolCntNum"));
    const auto conta = numero ? ValoreNumerico(*numero) : std::optional<double>(0);
    if (conta) a.BolCntNum = uint8_t(std::clamp(int(*conta), 0, kMaxContenitori));
    a.BolCntSigla.assign(a.BolCntNum, CampoFisso<11>());
    for (int i = 1; i <= a.BolCntNum; ++i) leggiNullStringa(rs, colonna("BolCntSigla", i), a.BolCntSigla[size_t(i - 1)]);
}

ErroreDati ArticoloInTabella(vk::db::Recordset& rs, const TipoRecArticolo& a, const TipoRecTestata& testata,
                             int32_t rifModello, int numero) {
    colonne::Scrittura scrivi(rs, colonne::Scrittura::Modo::ProseguiDopoErrore);
    ColonneArticolo().scriviTutte(scrivi, a, {testata.BolSpKfatt, testata.BolSpKsped, rifModello, numero});

    const int conta = std::min<int>(a.BolCntNum, int(a.BolCntSigla.size()));
    scrivi(QStringLiteral("BolCntNum"), conta);
    for (int i = 1; i <= conta; ++i) scrivi(colonna("BolCntSigla", i), a.BolCntSigla[size_t(i - 1)].testo());
    for (int i = conta + 1; i <= kMaxContenitori; ++i) scrivi(colonna("BolCntSigla", i), QStringLiteral(""));

    if (scrivi.fallita())
        return ErroreConTesto(scrivi.numero(), QStringLiteral("ERRORI NEL SALVATAGGIO DATI DELL'ARTICOLO\n%1: %2")
                                                   .arg(scrivi.numero())
                                                   .arg(ParoleErroreMotore(scrivi.numero(), scrivi.descrizione())));
    return {};
}

QString TestoValoreStatistico(const TipoRecArticolo& articolo) {
    return TestoDueDecimali(articolo.ValoreStatistico);
}

void AzzeraArticolo(TipoRecArticolo& a, TipoRecTributi& tributi) {
    a.Bol31Descrizione1.azzera();
    for (auto& riga : a.Bol31Descrizione) riga.azzera();
    a.Bol32Articolo.azzera();
    a.Bol33Taric8.azzera();
    a.Bol33Taric2.azzera();
    a.Bol33Addizionale1.azzera();
    a.Bol33Addizionale2.azzera();
    a.Bol34POrigineA.azzera();
    a.Bol34POrigineB.azzera();
    a.Bol35Lordo.reset();
    a.Bol36.azzera();
    a.Bol37Regime.azzera();
    a.Bol37RegimeSpeciale.azzera();
    a.Bol38Netto.reset();
    a.Bol39Contingenti.azzera();
    a.Bol40PrecAllibramento.azzera();
    a.Bol40RegPrecedente.azzera();
    a.Bol41SecondaUnita.reset();
    a.Bol42PrezzoArticolo.reset();
    a.Bol43MV.azzera();
    a.Bol44Descrizione1.azzera();
    a.Bol44Descrizione2.azzera();
    a.Bol44Descrizione3.azzera();
    a.Bol44Descrizione4.azzera();
    a.Bol44Descrizione5.azzera();
    a.BolCoDiceMS.azzera();
    a.Bol45Aggiustamento.reset();
    a.RigheValore[0].Importo = 0;
    a.ValoreStatistico.reset();
    a.BolValoreNolo = 0;
    AzzeraTributi(tributi);
}

void AzzeraColli(TipoRecArticolo& a) {
    a.BolCodColli1.azzera();
    a.BolDesColli1.azzera();
    a.BolQtaColli1 = 0;
    a.BolCodColli2.azzera();
    a.BolDesColli2.azzera();
    a.BolQtaColli2 = 0;
}

void PreparaNuovoArticolo(TipoRecArticolo& a, TipoDefaultArticolo& riporto, TipoRecTestata& testata,
                          QString& docCodDaApplicare, TipoRecDocumenti& documenti) {
    a.Bol35Lordo.reset();
    testata.BolTotaleLordo = 0;
    a.Bol38Netto.reset();
    testata.BolTotaleNetto = 0;
    a.Bol41SecondaUnita.reset();
    testata.TotaleSecondaUnita = 0;
    a.Bol42PrezzoArticolo.reset();
    a.Bol45Aggiustamento.reset();
    if (a.BolQtaColli1 > 0 || a.BolQtaColli2 > 0) a.Bol31Descrizione[0].azzera();
    AzzeraColli(a);
    a.ValoreStatistico.reset();
    a.BolValoreNolo = 0;
    if (!docCodDaApplicare.trimmed().isEmpty()) a.Bol44Descrizione5.azzera();
    docCodDaApplicare.clear();
    applicaRiporto(a, riporto);
    for (int r = 0; r < 7; ++r) {
        a.RigheValore[r].Moneta = QStringLiteral(" ");
        a.RigheValore[r].Importo = 0;
        a.RigheValore[r].Cambio = 0;
        if (r >= 1 && r <= 3) a.RigheValore[r].Forzato = QStringLiteral(" ");
    }
    const QString ra = QStringLiteral("RA= ");
    if (a.Bol44Descrizione1.testo().startsWith(ra)) a.Bol44Descrizione1.azzera();
    if (a.Bol44Descrizione2.testo().startsWith(ra)) a.Bol44Descrizione2.azzera();
    if (a.Bol44Descrizione3.testo().startsWith(ra)) a.Bol44Descrizione3.azzera();
    if (a.Bol44Descrizione4.testo().startsWith(ra)) a.Bol44Descrizione4.azzera();
    if (a.Bol44Descrizione5.testo().startsWith(ra)) a.Bol44Descrizione5.azzera();
    documenti.svuota();
    a.MerceSensibile.Codice.azzera();
    a.MerceSensibile.Quantita = 0;
    a.BolCntNum = 0;
    a.BolCntSigla.clear();
}

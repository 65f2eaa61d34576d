#pragma once
// The article form's field checks, one short function per field (or per
// family of fields with one rule), named in the tables beside the article's
// field table: one for boxes 33 to 46, one for the five fields of a tax row
// of box 47. Each check reads and completes the fields and the article record
// and returns what is wrong; what only the screen can do (the tariff
// maintenance, a mention over the description lines, the freight shared out
// again after a new gross mass) it asks of the screen, which hands back the
// finding of the named continuation.
#include "data/ricerca_tabelle.h"
#include "forms/engine/field_checks.h"

#include <QString>
#include <map>

// The article form's entry fields (0 to 94) as its checks see them.
class CampiCorpo {
public:
    virtual ~CampiCorpo() = default;
    virtual QString testo(int campo) const = 0;
    virtual void imposta(int campo, const QString& testo) = 0;
    // The tax row's base is no longer forced (its tick is cleared).
    virtual void liberaImponibile(int riga) = 0;
};

// Texts in memory, with the rows whose base is forced.
class CampiCorpoInMemoria : public CampiCorpo {
public:
    QString testo(int campo) const override;
    void imposta(int campo, const QString& testo) override { testi_[campo] = testo; }
    void liberaImponibile(int riga) override { forzati_[riga] = false; }
    void forzaImponibile(int riga) { forzati_[riga] = true; }
    bool imponibileForzato(int riga) const;

private:
    std::map<int, QString> testi_;
    std::map<int, bool> forzati_;
};

// What an article check works on: the fields, and what the pass keeps.
struct ContestoCorpo {
    CampiCorpo& campi;
    int riga = 0;              // the tax row the pass has reached (0 to 9)
    TipoRecTributo tributo{};  // the tax code of that row, as read
    double lordo = 0;          // the gross mass typed, for the check after the freight
};

// What an article check asks the screen to do (vk::fields::Finding::request).
enum class RichiestaCorpo : int {
    // A tariff code with neither description nor mention (subject): its
    // maintenance, so that it is completed first; then DopoManutenzioneTariffa.
    ManutenzioneTariffa = 1,
    // The tariff's mention, read into stato::esiti.RecMenz, goes over the description lines.
    ApplicaMenzione,
    // The gross mass differs from the article's: the record takes it and the
    // freight is shared out again; then MassaLordaRipartita.
    MassaLordaCambiata,
};

// Boxes 33 to 46, in the order of the pass.
vk::fields::CheckTable<ContestoCorpo> ControlliFimCorpo();
// The fields of the ten tax rows (45 to 94), in the order of the pass.
vk::fields::CheckTable<ContestoCorpo> ControlliTributi();

// The pass over the selected fields: boxes 33 to 46, then the tax rows,
// each row (its code blank: its other fields blanked, its base freed) first.
// A single field's check also brings every tax row in order. Stops at the
// first field in error.
vk::fields::Finding ControllaCorpo(ContestoCorpo& c, vk::fields::Selection selezione,
                                   const vk::fields::RequestHandler& richieste);

// ---- The checks --------------------------------------------------------------------
vk::fields::Finding ControllaCodiceTaric(ContestoCorpo& c, int campo);        // 1
vk::fields::Finding ControllaPaeseOrigine(ContestoCorpo& c, int campo);       // 18
vk::fields::Finding ControllaProvinciaOrigine(ContestoCorpo& c, int campo);   // 19
vk::fields::Finding ControllaMassaLorda(ContestoCorpo& c, int campo);         // 20
vk::fields::Finding ControllaPreferenze(ContestoCorpo& c, int campo);         // 21
vk::fields::Finding ControllaRegime(ContestoCorpo& c, int campo);             // 22
vk::fields::Finding ControllaRegimePrecedente(ContestoCorpo& c, int campo);   // 23
vk::fields::Finding ControllaMassaNetta(ContestoCorpo& c, int campo);         // 25
vk::fields::Finding ControllaRiferimentoRegime(ContestoCorpo& c, int campo);  // 28
vk::fields::Finding ControllaMenzioniSpeciali(ContestoCorpo& c, int campo);   // 30
vk::fields::Finding ControllaMonetaValore(ContestoCorpo& c, int campo);       // 31, 33 ... 43
vk::fields::Finding ControllaImportoValore(ContestoCorpo& c, int campo);      // 32, 34 ... 44
vk::fields::Finding ControllaCodiceTributo(ContestoCorpo& c, int campo);      // 45, 50 ... 90
vk::fields::Finding ControllaImponibile(ContestoCorpo& c, int campo);         // 46, 51 ...
vk::fields::Finding ControllaAliquota(ContestoCorpo& c, int campo);           // 47, 52 ...
vk::fields::Finding ControllaImportoTributo(ContestoCorpo& c, int campo);     // 48, 53 ...
vk::fields::Finding ControllaPagamento(ContestoCorpo& c, int campo);          // 49, 54 ... 94

// ---- The continuations of the requests -----------------------------------------------
// The tariff as its maintenance left it: its descriptions, when it has them now.
vk::fields::Finding DopoManutenzioneTariffa(ContestoCorpo& c);
// The gross mass after the freight: it must be there and cover the net mass.
vk::fields::Finding MassaLordaRipartita(ContestoCorpo& c);

// The line "RP=" of the previous regime among the description lines (5 to
// 17): written, or blanked when the article has none.
void RigaRegimePrecedente(CampiCorpo& campi);

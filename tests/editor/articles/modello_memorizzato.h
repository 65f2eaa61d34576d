#pragma once
// The state of stored import model 1 as the article form finds it: a fresh
// model of `articoli` articles, the last one current, on its first field.
#include "data/stato_dati.h"

inline void ModelloMemorizzato(int articoli) {
    auto& m = stato::modello;
    m = stato::Modello{};
    m.RifModello = 1;
    m.StatoModello = 1;
    m.TipoTestata = QStringLiteral("N");
    m.RecTestata.Bol01Dichiarazione = "4";
    m.StatoArticoli.NumeroArticoli = uint8_t(articoli);
    m.StatoArticoli.ArticoloCorrente = uint8_t(articoli);
    m.StatoArticoli.CampoArticolo = 1;
}

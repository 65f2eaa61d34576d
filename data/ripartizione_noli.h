#pragma once
// Shares the header's freight parts (extra-EU, national, EU) over the
// articles of the open model by gross mass, writing each article row's share,
// currency and customs rate, and recomputes the model's total masses into
// the header record. Does nothing when the header's total freight is 0.
void RicalcolaNoliArticoli();

// One article's share of one freight part: its gross mass over the model's,
// rounded to the cent; the last article takes what the others left, so that
// the shares add up to the part exactly.
double QuotaNolo(double lordoArticolo, double lordoTotale, double nolo, double giaRipartito, bool ultimo);

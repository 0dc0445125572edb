# The peer of the label run: the same cards' label lines (labels.tsv: name, company, address and
# "City, ST ZIP", tab-separated) printed 3-ACROSS as the label run prints them, byte for byte: a
# row of labels is an empty line, a blank one and four label lines, each label 36 columns (a
# blank and 35 characters), its empty lines closed up, a ZIP code's -0000 left out and a ZIP code
# of zeros (none given) not printed.
BEGIN { FS = "\t"; ORS = "\r\n" }
{
  k = (NR - 1) % 3
  m = 0
  for (f = 1; f <= 3; f++) if ($f != "") cell[k, ++m] = $f
  s = $4
  sub(/ 00000-0000$/, "", s)
  sub(/-0000$/, "", s)
  cell[k, ++m] = s
  while (m < 4) cell[k, ++m] = ""
  if (k == 2) row(3)
}
END { if (NR % 3) row(NR % 3) }
function row(across,   i, j, line) {
  print ""
  print sprintf("%" (36 * across) "s", "")
  for (i = 1; i <= 4; i++) {
    line = ""
    for (j = 0; j < across; j++) line = line sprintf(" %-35.35s", cell[j, i])
    print line
  }
}

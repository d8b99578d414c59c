/* KESTRAM demo: a small C program for the simulated V850E target. It keeps
   a table of squares and their running sum, so that stepping by source
   line, break points and the variable displays have something to show. */

#define COUNT 8

struct Stats {
  int count;
  int sum;
  int largest;
};

int squares[COUNT];
struct Stats stats;

/* The square of a value. */
int Square(int value) {
  int result = value * value;
  return result;
}

/* Fills the table and keeps the statistics up to date. */
void Fill(int count) {
  int i;
  for (i = 0; i < count; ++i) {
    squares[i] = Square(i + 1);
    stats.sum += squares[i];
    if (squares[i] > stats.largest) stats.largest = squares[i];
  }
  stats.count = count;
}

int main(void) {
  int total;
  Fill(COUNT);
  total = stats.sum;
  return total;
}

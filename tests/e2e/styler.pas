program Demo;
// OUTLINE="Main program"
x := f(y); {B}bold{/B}
x := f(y); (* note *)
{$IFDEF X} (a)
{B}x{/B}
(*I*)x(*/I*)
{FONT COLOR=RED}red{/FONT} // B
(** doc **)
{PAGEBREAK}
// OUTLINE=Second
end.

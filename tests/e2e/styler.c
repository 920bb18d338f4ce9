/*OUTLINE="Intro"*/
int x; /*B*/y/*/B*/
int x; // OUTLINE=Setup
/*FONT COLOR=RED*/x/*/FONT*/
printf("%d\n", f(a)); /* plain comment */
/* x *//y
<PAGEBREAK> stays text here
/*PAGEBREAK*/
// OUTLINE="On page two"
return 0; // I

# Run with gdb -batch -x dtrsm_width.gdb --args <program>: at every entry into a
# dtrsm_, tell which library it is in and who called it, then set the high 32
# bits of the order the caller passes (m, which the solves also pass as lda and
# ldb). A routine that reads 64-bit integers sees a negative order and refuses
# the call, leaving the right-hand side as it was; one that reads 32 bits sees
# the low half, the true order, and solves the system.
# With $check_global set to 1, also tell where the process's global scope
# leads the name dtrsm_.
set pagination off
set confirm off
set disable-randomization off
set breakpoint pending on
break dtrsm_
commands
  silent
  printf "width check: callee: "
  info symbol $pc
  printf "width check: caller: "
  info symbol *(void**)$sp
  if $check_global == 1
    printf "width check: global: "
    info symbol ((void*(*)(void*, const char*))dlsym)((void*)0, "dtrsm_")
  end
  set var *(long*)$r8 = *(long*)$r8 | (long)0xFFFFFFFF00000000
  continue
end
run

/* Start-up code of the demo: exception vectors, stack, gp, ep,
   CTBP (V850E), .data copy and .bss clear, then main; main's result goes to
   the simulator's exit call (r6 = 1, r7 = status, trap 31) and is left in r10;
   it is also written to stdout as four bytes (r6 = 4: write). */
	.section .vectors, "ax"
	.global	_start
_start:
	jr	__reset
	.org	0x40
	reti			/* TRAP 0-15: nothing to do */
	.org	0x50
	reti			/* TRAP 16-31: host calls other than exit are ignored */
	.org	0x60
	halt			/* illegal opcode / DBTRAP */

	.text
__reset:
	movhi	hi(__stack), r0, sp
	movea	lo(__stack), sp, sp
	movhi	hi(__gp), r0, gp
	movea	lo(__gp), gp, gp
	movhi	hi(__ep), r0, ep
	movea	lo(__ep), ep, ep
#ifdef __v850e__
	movhi	hi(__ctbp), r0, r6
	movea	lo(__ctbp), r6, r6
	ldsr	r6, ctbp
#endif
	/* copy initialised data from ROM */
	movhi	hi(__data_load), r0, r6
	movea	lo(__data_load), r6, r6
	movhi	hi(__data_start), r0, r7
	movea	lo(__data_start), r7, r7
	movhi	hi(__data_end), r0, r8
	movea	lo(__data_end), r8, r8
1:	cmp	r8, r7
	bnl	2f
	ld.w	0[r6], r9
	st.w	r9, 0[r7]
	add	4, r6
	add	4, r7
	br	1b
2:	/* clear bss */
	movhi	hi(__bss_start), r0, r7
	movea	lo(__bss_start), r7, r7
	movhi	hi(__bss_end), r0, r8
	movea	lo(__bss_end), r8, r8
3:	cmp	r8, r7
	bnl	4f
	st.w	r0, 0[r7]
	add	4, r7
	br	3b
4:	jarl	_main, lp
	/* its low byte goes out on port 0: PM0 (0xFFF020) := 0 makes the pins
	   outputs, P0 (0xFFF000) takes the byte; the I/O window shows it */
	st.b	r0, -4064[r0]
	st.b	r10, -4096[r0]
	/* write the whole result word to stdout, then exit with it */
	add	-4, sp
	st.w	r10, 0[sp]
	mov	sp, r8
	mov	4, r9
	mov	1, r7
	mov	4, r6
	trap	31
	ld.w	0[sp], r10
	mov	r10, r7
	mov	1, r6
	trap	31
	halt
